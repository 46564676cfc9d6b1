#pragma once
// Why an action of the player did nothing, said in a short message over the
// control the player used, which fades by itself.
#include "controls.h"
#include "table/table.h"
#include "table/ledger.h"

#include <QObject>

class Toast;
class QWidget;

class Refusals : public QObject {
    Q_OBJECT
public:
    Refusals(ControlMap& controls, QWidget* window);

    // The player's words for a refusal.
    static QString text(const table::Refusal& why);
    // Why a chip never goes down, being above every area's limit; empty
    // for a chip some area takes.
    static QString chipBeyondLimits(const table::Table& table, int chip);
    // A chip chosen as the player asked (the bar's button, its key): why it
    // was refused, or, when it was chosen though no area takes it (a later
    // configuration may raise the limits), what the player learns at once.
    struct ChipChoice {
        std::optional<table::Refusal> refused;
        QString beyondLimits;
    };
    static ChipChoice chooseChip(table::Table& table, int chip);
    void refused(const table::Refusal& why, Control where);
    void say(const QString& text, Control where);
    // What an action did (소리 켬), in a message of its own: it neither
    // replaces nor is replaced by a refusal.
    void confirm(const QString& text, Control where);

private:
    ControlMap& m_controls;
    Toast* m_toast = nullptr;
    Toast* m_confirmation = nullptr;
};
