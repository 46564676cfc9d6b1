#include "keymap.h"

#include "refusals.h"
#include "soundcues.h"
#include "widgets/helpoverlay.h"

#include <QShortcut>
#include <QWidget>

using table::Area;

KeyMap::KeyMap(table::Table& table, ControlMap& controls, QWidget* window)
    : QObject(window)
    , m_table(table)
    , m_controls(controls)
    , m_window(window)
{
    // None uses Control with a function key: those are the global keys.
    for (int i = 0; i < 5; ++i)
        bind(QKeySequence(Qt::Key_1 + i), [this, i] {
            const Refusals::ChipChoice chosen = Refusals::chooseChip(m_table, controls::kChipValues[i]);
            act(chosen.refused, controls::chip(i));
            if (!chosen.beyondLimits.isEmpty())
                Q_EMIT hint(chosen.beyondLimits, controls::chip(i));
        });
    const std::pair<Qt::Key, Area> areas[table::kAreaCount] = { { Qt::Key_P, Area::Player },
        { Qt::Key_B, Area::Banker }, { Qt::Key_T, Area::Tie }, { Qt::Key_S, Area::Super6 },
        { Qt::Key_Q, Area::PlayerPair }, { Qt::Key_W, Area::BankerPair }, { Qt::Key_C, Area::Picture } };
    for (const auto& [key, area] : areas)
        bind(QKeySequence(key), [this, area] { act(m_table.placeChip(area), controls::area(area)); });
    auto takeBack = [this] { act(m_table.takeBackChip(), Control::Cancel); };
    bind(QKeySequence(Qt::CTRL | Qt::Key_Z), takeBack);
    bind(QKeySequence(Qt::Key_Backspace), takeBack);
    bind(QKeySequence(Qt::Key_Escape), [this] { act(m_table.cancelStakes(), Control::Cancel); });
    // Enter answers what the table offers: the cut's 확인, then 게임시작,
    // and while betting 재배팅.
    for (Qt::Key k : { Qt::Key_Return, Qt::Key_Enter })
        bind(QKeySequence(k), [this] {
            const table::ShoeState& shoe = m_table.state().shoe;
            if (shoe.cutOpen)
                m_table.confirmCut();
            else if (shoe.burnOpen && shoe.startShown)
                m_table.startPlay();
            else
                act(m_table.rebet(), Control::Rebet);
        });
    bind(QKeySequence(Qt::Key_Space), [this] { m_table.toggleRunning(); });
    bind(QKeySequence(Qt::Key_A), [this] { Q_EMIT analysisToggled(); });
    bind(QKeySequence(Qt::Key_R), [this] { act(m_table.recharge(), Control::Recharge); });
    bind(QKeySequence(Qt::Key_D), [this] { act(m_table.closeBetting(), Control::CloseBetting); });
    // Said beside the sound button, whose icon shows it from now on.
    bind(QKeySequence(Qt::Key_M), [this] { Q_EMIT confirmed(switchSound(m_table), Control::SoundButton); });
    bind(QKeySequence(Qt::Key_F2), [this] { Q_EMIT topBarToggled(); });
    bind(QKeySequence(Qt::Key_F3), [this] { Q_EMIT settingsRequested(); });
    bind(QKeySequence(Qt::Key_G), [this] { Q_EMIT scoreboardToggled(); });
    // F1 also closes the overlay it opened.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), m_window);
    connect(help, &QShortcut::activated, this, &KeyMap::toggleHelp);
}

void KeyMap::bind(const QKeySequence& keys, std::function<void()> act)
{
    // Keys of the window itself: they work only while it is the active window.
    auto* s = new QShortcut(keys, m_window);
    s->setContext(Qt::WindowShortcut);
    connect(s, &QShortcut::activated, this, [this, act = std::move(act)] {
        // While the help overlay is up, a key only closes it: Esc there must
        // not also take every stake back.
        if (m_help && m_help->isVisible()) {
            m_help->hide();
            return;
        }
        act();
    });
}

void KeyMap::act(std::optional<table::Refusal> refusal, Control where)
{
    if (refusal)
        Q_EMIT refused(*refusal, where);
}

void KeyMap::toggleHelp()
{
    if (!m_help) {
        m_help = new HelpOverlay(m_window);
        m_controls.add(Control::HelpOverlay, m_help);
    }
    if (m_help->isVisible()) {
        m_help->hide();
    } else {
        m_help->place();
        m_help->show();
    }
}

void KeyMap::placeHelp()
{
    if (m_help && m_help->isVisible())
        m_help->place();
}
