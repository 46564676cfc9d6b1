/*
 * Builds the settings form and ties it to the table in both directions. A change in a combo box or
 * check box goes straight to the matching setter, and Table::changed brings the table's state back
 * through showState() while the dialog is visible. showState() blocks the signals of those
 * controls, so that filling them does not send the values back. The betting time has its own
 * widget, whose refused and taken signals show and hide the refusal line.
 */
#include "settingsdialog.h"

#include "bettingtimebox.h"
#include "controls.h"
#include "refusals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

using table::Table;

SettingsDialog::SettingsDialog(Table& table, QWidget* parent)
    : QDialog(parent)
    , m_table(table)
{
    setObjectName(controls::objectName(Control::SettingsDialog));
    setWindowTitle(QStringLiteral("설정"));
    // A selector with an object name outranks the plain QLabel rule further down, whatever their
    // order: the label named settingsTitle gets 18 pixels and bold, not 15.
    setStyleSheet(QStringLiteral("SettingsDialog { background: #1c1610; border: 2px solid #b89b5e; }"
                                 "QLabel#settingsTitle { color: #ffe9b0; font-size: 18px; font-weight: bold; }"
                                 "QLabel#noAudioOutput { color: #c8b89a; font-size: 12px; }"
                                 "QLabel#settingsRefusal { color: #ff8a7a; font-size: 13px; }"
                                 "QLabel, QCheckBox { color: #f2e6c8; font-size: 15px; }"
                                 "QSpinBox, QComboBox { background: black; color: #ffe08a; font-size: 15px;"
                                 " min-height: 26px; padding: 0 6px; }"
                                 // The open list on the dialog's own ground: every item readable,
                                 // the chosen one lit.
                                 "QComboBox QAbstractItemView { background: #1c1610; color: #f2e6c8;"
                                 " selection-background-color: #6e5c37; selection-color: #fff4c0;"
                                 " border: 1px solid #b89b5e; }"
                                 "QPushButton { background: #3a3a3a; color: white; border: 1px solid #b89b5e;"
                                 " border-radius: 4px; padding: 4px 16px; font-size: 14px; }"));
    auto* form = new QFormLayout();
    form->setHorizontalSpacing(16);
    form->setVerticalSpacing(10);
    m_bettingTime = new BettingTimeBox(m_table, this);
    m_bettingTime->setObjectName(controls::objectName(Control::SettingsBettingTime));
    m_bettingTime->setSuffix(QStringLiteral(" 초"));
    // The range in the label comes from the table's constants, so the caption follows when they
    // change.
    form->addRow(
        QStringLiteral("배팅 대기시간 (%1~%2초)").arg(Table::kShortestBettingTime).arg(Table::kLongestBettingTime),
        m_bettingTime);
    m_refusal = new QLabel(this);
    m_refusal->setObjectName(controls::objectName(Control::SettingsRefusal));
    // Stays hidden until the betting time is refused.
    m_refusal->hide();
    form->addRow(QString(), m_refusal);
    // The table's tick: every step of the round in the same order, sooner.
    m_pace = new QComboBox(this);
    m_pace->setObjectName(controls::objectName(Control::SettingsPace));
    // In both combo boxes the item data holds the enum value. The slots and findData() work with
    // that value and not with the row, so entries can be reordered or reworded without touching
    // either.
    m_pace->addItem(QStringLiteral("보통 (1초마다, 기본)"), int(table::Pace::Table));
    m_pace->addItem(QStringLiteral("2배 빠르게 (0.5초마다)"), int(table::Pace::Double));
    m_pace->addItem(QStringLiteral("5배 빠르게 (0.2초마다)"), int(table::Pace::Fivefold));
    m_pace->setToolTip(QStringLiteral("배팅 카운트다운과 카드 딜링이 모두 이만큼 빨라집니다"));
    form->addRow(QStringLiteral("테이블 속도"), m_pace);
    m_speed = new QComboBox(this);
    m_speed->setObjectName(controls::objectName(Control::SettingsDealSpeed));
    m_speed->addItem(QStringLiteral("느리게"), int(table::DealSpeed::Slow));
    m_speed->addItem(QStringLiteral("보통 (기본)"), int(table::DealSpeed::Normal));
    m_speed->addItem(QStringLiteral("빠르게"), int(table::DealSpeed::Fast));
    m_speed->setToolTip(QStringLiteral("배팅 마감부터 다음 배팅까지 걸리는 시간: 보통의 1.5배, 1배, 0.5배"));
    form->addRow(QStringLiteral("카드 딜링 속도"), m_speed);
    m_autoCut = new QCheckBox(QStringLiteral("새 슈를 자동으로 커팅"), this);
    m_autoCut->setObjectName(controls::objectName(Control::SettingsAutoCut));
    m_autoStart = new QCheckBox(QStringLiteral("번 카드 뒤 자동으로 게임시작"), this);
    m_autoStart->setObjectName(controls::objectName(Control::SettingsAutoStart));
    m_sound = new QCheckBox(QStringLiteral("소리 (M 키)"), this);
    m_sound->setObjectName(controls::objectName(Control::SettingsSound));
    form->addRow(QStringLiteral("자동커팅"), m_autoCut);
    form->addRow(QStringLiteral("자동시작"), m_autoStart);
    form->addRow(QStringLiteral("소리"), m_sound);
    m_noOutput = new QLabel(QStringLiteral("이 컴퓨터에서 소리 장치를 찾지 못해 소리 없이 진행합니다"), this);
    m_noOutput->setObjectName(controls::objectName(Control::SettingsNoAudioOutput));
    // Hidden until setNoAudioOutput(true) asks for it.
    m_noOutput->hide();
    form->addRow(QString(), m_noOutput);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(18, 12, 18, 12);
    // The window has no title bar of its own on a full-screen table.
    auto* title = new QLabel(QStringLiteral("설정"), this);
    title->setObjectName(QStringLiteral("settingsTitle"));
    v->addWidget(title);
    v->addLayout(form);
    // A plain button: a button box loads the platform's icons and theme,
    // which costs more than the rest of the dialog.
    auto* close = new QPushButton(QStringLiteral("닫기"), this);
    close->setObjectName(controls::objectName(Control::SettingsClose));
    // Enter in the betting time enters it; it does not close the dialog
    // before the player can read whether it was taken.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    v->addWidget(close, 0, Qt::AlignRight);

    connect(m_bettingTime, &BettingTimeBox::refused, this, [this](const table::Refusal& why) {
        m_refusal->setText(Refusals::text(why));
        m_refusal->show();
    });
    // An entry that is taken removes the refusal left by an earlier one.
    connect(m_bettingTime, &BettingTimeBox::taken, m_refusal, &QWidget::hide);
    // Connected after the items were added: a combo box selects its first item by itself when it
    // is filled, and with the slot already in place that would overwrite the table's pace before
    // showState() had read it. The same holds for the deal speed below.
    connect(m_pace, &QComboBox::currentIndexChanged, this,
        [this](int i) { m_table.setPace(table::Pace(m_pace->itemData(i).toInt())); });
    connect(m_speed, &QComboBox::currentIndexChanged, this,
        [this](int i) { m_table.setDealSpeed(table::DealSpeed(m_speed->itemData(i).toInt())); });
    connect(m_autoCut, &QCheckBox::toggled, this, [this](bool on) { m_table.setAutoCut(on); });
    connect(m_autoStart, &QCheckBox::toggled, this, [this](bool on) { m_table.setAutoStart(on); });
    connect(m_sound, &QCheckBox::toggled, this, [this](bool on) { m_table.setSoundOn(on); });
    // A hidden dialog lets changes pass. Nothing in this class refreshes it on opening, so
    // showState() has to be called when it is shown again, or it may present old values.
    connect(&m_table, &Table::changed, this, [this] {
        if (isVisible())
            showState();
    });
    // The first fill is made directly, as the slot above does nothing before the dialog is
    // visible.
    showState();
}

void SettingsDialog::showState()
{
    const table::State& s = m_table.state();
    // The blockers last until the function returns. Without them setCurrentIndex() and
    // setChecked() would call the table's setters with values that came from the table itself.
    const QSignalBlocker b(m_speed), c(m_autoCut), d(m_autoStart), e(m_sound), f(m_pace);
    // While the player is typing, the field is left alone; a change elsewhere at the table would
    // otherwise replace a half-entered number.
    if (!m_bettingTime->hasFocus())
        m_bettingTime->showTable();
    // findData() gives the row of the stored enum value, or -1 for a value without an entry, which
    // leaves the box with nothing selected.
    m_speed->setCurrentIndex(m_speed->findData(int(s.preferences.dealSpeed)));
    m_pace->setCurrentIndex(m_pace->findData(int(s.preferences.pace)));
    m_autoCut->setChecked(s.shoe.autoCut);
    m_autoStart->setChecked(s.shoe.autoStart);
    m_sound->setChecked(s.preferences.soundOn);
}

void SettingsDialog::setNoAudioOutput(bool none) { m_noOutput->setVisible(none); }
