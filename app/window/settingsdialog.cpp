#include "settingsdialog.h"

#include "controls.h"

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
    setStyleSheet(QStringLiteral("SettingsDialog { background: #1c1610; border: 2px solid #b89b5e; }"
                                 "QLabel#settingsTitle { color: #ffe9b0; font-size: 18px; font-weight: bold; }"
                                 "QLabel#noAudioOutput { color: #c8b89a; font-size: 12px; }"
                                 "QLabel, QCheckBox { color: #f2e6c8; font-size: 15px; }"
                                 "QSpinBox, QComboBox { background: black; color: #ffe08a; font-size: 15px;"
                                 " min-height: 26px; padding: 0 6px; }"
                                 "QPushButton { background: #3a3a3a; color: white; border: 1px solid #b89b5e;"
                                 " border-radius: 4px; padding: 4px 16px; font-size: 14px; }"));
    auto* form = new QFormLayout();
    form->setHorizontalSpacing(16);
    form->setVerticalSpacing(10);
    m_bettingTime = new QSpinBox(this);
    m_bettingTime->setObjectName(controls::objectName(Control::SettingsBettingTime));
    m_bettingTime->setRange(15, 60);
    m_bettingTime->setSuffix(QStringLiteral(" 초"));
    form->addRow(QStringLiteral("배팅 대기시간"), m_bettingTime);
    m_speed = new QComboBox(this);
    m_speed->setObjectName(controls::objectName(Control::SettingsDealSpeed));
    m_speed->addItem(QStringLiteral("느리게"), int(table::DealSpeed::Slow));
    m_speed->addItem(QStringLiteral("보통 (기본)"), int(table::DealSpeed::Normal));
    m_speed->addItem(QStringLiteral("빠르게"), int(table::DealSpeed::Fast));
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
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    v->addWidget(close, 0, Qt::AlignRight);

    connect(m_bettingTime, &QSpinBox::valueChanged, this, [this](int v) { m_table.setBettingTime(v); });
    connect(m_speed, &QComboBox::currentIndexChanged, this,
        [this](int i) { m_table.setDealSpeed(table::DealSpeed(m_speed->itemData(i).toInt())); });
    connect(m_autoCut, &QCheckBox::toggled, this, [this](bool on) { m_table.setAutoCut(on); });
    connect(m_autoStart, &QCheckBox::toggled, this, [this](bool on) { m_table.setAutoStart(on); });
    connect(m_sound, &QCheckBox::toggled, this, [this](bool on) { m_table.setSoundOn(on); });
    connect(&m_table, &Table::changed, this, [this] {
        if (isVisible())
            showState();
    });
    showState();
}

void SettingsDialog::showState()
{
    const table::State& s = m_table.state();
    const QSignalBlocker a(m_bettingTime), b(m_speed), c(m_autoCut), d(m_autoStart), e(m_sound);
    m_bettingTime->setValue(s.round.bettingTime);
    m_speed->setCurrentIndex(m_speed->findData(int(s.preferences.dealSpeed)));
    m_autoCut->setChecked(s.shoe.autoCut);
    m_autoStart->setChecked(s.shoe.autoStart);
    m_sound->setChecked(s.preferences.soundOn);
}

void SettingsDialog::setNoAudioOutput(bool none) { m_noOutput->setVisible(none); }
