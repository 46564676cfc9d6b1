#pragma once
// The bar along the top of the table: 종료, 설정, the sound switch (its icon
// shows whether the table is heard), 스코어보드 (small screens only), the
// program's name and the three table limits. A double click on it
// (or F2) hides it; a thin strip with 종료 and the two buttons stays, and a
// double click on the strip brings the bar back.
#include "controls.h"
#include "table/table.h"

#include <QWidget>
#include <optional>

class Panel;
class QToolButton;

class TopBar : public QWidget {
    Q_OBJECT
public:
    TopBar(table::Table& table, ControlMap& controls, QWidget* parent);

    bool barShown() const;
    void setBarShown(bool shown);
    // 스코어보드: shown on a screen too small for the lower band, checked
    // while the band is over the big road.
    void setScoreboardButton(bool shown, bool checked);

Q_SIGNALS:
    void quitRequested();
    void settingsRequested();
    void scoreboardToggled();
    // What an action did, said beside a control (the sound switched).
    void confirmed(const QString& text, Control where);

private:
    void show(table::Parts parts);
    Panel* limit(const QString& caption, class QHBoxLayout* into);

    table::Table& m_table;
    Panel* m_bar = nullptr;
    Panel* m_strip = nullptr;
    QToolButton* m_quit = nullptr;
    QToolButton* m_settings = nullptr;
    QToolButton* m_sound = nullptr;
    std::optional<bool> m_shownSound;
    QToolButton* m_scoreboard = nullptr;
    Panel* m_programName = nullptr;
    Panel *m_minimum = nullptr, *m_main = nullptr, *m_side = nullptr;
};
