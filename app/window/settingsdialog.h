#pragma once
// 설정: the player's settings in one place: the betting time, the table's
// speed, the pace of the deal, the automatic cut and start, the sounds. Each change reaches
// the table at once; the dialog only shows and edits.
#include "controls.h"
#include "table/table.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class BettingTimeBox;

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    SettingsDialog(table::Table& table, QWidget* parent);
    // Shows what the table holds now.
    void showState();
    // Said under the sound switch when this computer has no audio output.
    void setNoAudioOutput(bool none);

private:
    table::Table& m_table;
    class QLabel* m_noOutput = nullptr;
    // Why the table refused the betting time typed, under the field.
    class QLabel* m_refusal = nullptr;
    BettingTimeBox* m_bettingTime = nullptr;
    QComboBox *m_speed = nullptr, *m_pace = nullptr;
    QCheckBox *m_autoCut = nullptr, *m_autoStart = nullptr, *m_sound = nullptr;
};
