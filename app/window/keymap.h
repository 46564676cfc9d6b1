#pragma once
// The keys of the table, while its window is active (README: "Keys of the
// table"). Each key sends its action to the table; what concerns the window
// alone (the top bar, the analysis, the settings, the scoreboard band) is
// asked of whoever places the views. F1 shows every key in an overlay; while
// it is up, a key only closes it.
#include "controls.h"
#include "table/table.h"

#include <QKeySequence>
#include <QObject>
#include <functional>

class HelpOverlay;
class QWidget;

class KeyMap : public QObject {
    Q_OBJECT
public:
    KeyMap(table::Table& table, ControlMap& controls, QWidget* window);

    // Centres the key overlay again (the window changed size).
    void placeHelp();

Q_SIGNALS:
    void refused(const table::Refusal& why, Control where);
    // A word to the player beside a control (a chip no area takes).
    void hint(const QString& text, Control where);
    // What an action did, said beside a control (the sound switched).
    void confirmed(const QString& text, Control where);
    void topBarToggled();
    void analysisToggled();
    void settingsRequested();
    void scoreboardToggled();

private:
    void bind(const QKeySequence& keys, std::function<void()> act);
    void act(std::optional<table::Refusal> refusal, Control where);
    void toggleHelp();

    table::Table& m_table;
    ControlMap& m_controls;
    QWidget* m_window;
    HelpOverlay* m_help = nullptr;
};
