/*
 * Ties key presses made outside the window to actions of the table. grab() registers the keys with
 * a GlobalHotkeys object whose callback is pressed(), which picks the table call; release() gives
 * them up, and the destructor calls it too.
 */
#include "globalkeys.h"

#include "platform/globalhotkeys.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcKeys, "baccarat.keys")

namespace {
// The keys in the order of the table's key legend, F1 … F6 and F8.
constexpr int kKeys[7] = { 1, 2, 3, 4, 5, 6, 8 };
} // namespace

GlobalKeys::GlobalKeys(table::Table& table, QObject* parent)
    : QObject(parent)
    , m_table(table)
{
}

GlobalKeys::~GlobalKeys() { release(); }

void GlobalKeys::grab(quintptr window)
{
    // A second call changes nothing, even with another window; release() must come first.
    if (m_hotkeys)
        return;
    m_hotkeys = new GlobalHotkeys([this](int id) { pressed(id); }, window);
    QStringList missing;
    // The function key's number serves as the hotkey's id as well, so pressed() gets 8 for
    // Ctrl+F8. A key that can't be had is only noted, and the loop goes on.
    for (int key : kKeys)
        if (!m_hotkeys->add(key, key))
            missing << QStringLiteral("Ctrl+F%1").arg(key);
    if (!missing.isEmpty())
        qCInfo(lcKeys).noquote() << "these keys are held by another program and work only in it:"
                                 << missing.join(QStringLiteral(", "));
}

void GlobalKeys::release()
{
    if (!m_hotkeys)
        return;
    m_hotkeys->releaseAll();
    delete m_hotkeys;
    m_hotkeys = nullptr;
}

int GlobalKeys::grabbed() const { return m_hotkeys ? m_hotkeys->count() : 0; }

void GlobalKeys::pressed(int functionKey)
{
    switch (functionKey) {
    case 1:
        m_table.record(roads::Entry::Player);
        break;
    case 2:
        m_table.record(roads::Entry::Banker);
        break;
    case 3:
        m_table.record(roads::Entry::Super6);
        break;
    case 4:
        m_table.record(roads::Entry::Tie);
        break;
    case 5:
        m_table.takeBackNewest();
        break;
    case 6:
        m_table.emptyLists();
        break;
    case 8:
        m_table.clearTable();
        break;
    default:
        break;
    }
}
