// The mechanics of the table's files: saves that reach the disk all or
// nothing, and what happens to a file that cannot be used. Which file holds
// what is in tableschema.cpp.
#include "tablestore.h"

#include "analysis/historyfile.h"
#include "store/regularfile.h"

namespace table {

TableStore::TableStore(Canvas& canvas, Hooks hooks)
    : m_canvas(canvas)
    , m_hooks(std::move(hooks))
{
}

TableStore::~TableStore() = default;

QString TableStore::filePath(const QString& name) const { return m_dir + QLatin1Char('/') + name; }

QString TableStore::movedAsideText(const QString& name)
{
    return QStringLiteral("%1 자리에 게임이 만든 파일이 아닌 것(링크, 폴더 등)이 있어 다른 이름으로 옮겨 두었습니다. "
                          "게임은 그것을 따라가거나 덮어쓰지 않습니다.")
        .arg(name);
}

// ---------------------------------------------------------------------------
// A save: every file it stages reaches the disk together, all or nothing.

void TableStore::begin()
{
    if (m_depth++ == 0)
        m_txn = std::make_unique<store::Transaction>(m_dir);
}

void TableStore::end()
{
    if (--m_depth == 0)
        commit();
}

void TableStore::stage(const QString& name, const QByteArray& bytes, bool changed)
{
    // The player's file that could not be read stays as it is.
    if (m_protected.contains(name))
        return;
    begin();
    m_txn->write(name, bytes, changed);
    end();
}

void TableStore::stageRemoval(const QString& name)
{
    if (m_protected.contains(name))
        return;
    begin();
    m_txn->remove(name);
    end();
}

void TableStore::commit()
{
    const std::unique_ptr<store::Transaction> txn = std::move(m_txn);
    // The coups not yet in the history are saved with the table that holds
    // them, so that a crash before they reach it leaves them for the next
    // start to add. A commit without the table (a scoreboard snapshot) holds
    // no coup: the table it would pair them with is not on disk.
    const bool withTable = m_tableStaged;
    m_tableStaged = false;
    const QByteArray held = withTable ? m_hooks.heldCoups() : QByteArray();
    if (!held.isEmpty())
        txn->write(QString::fromLatin1(analysis::HistoryFile::kHeldName), held);
    const core::Result<void> done = txn->commit();
    const bool committed = done.ok();
    if (committed) {
        for (auto it = m_staging.cbegin(); it != m_staging.cend(); ++it)
            m_written.insert(it.key(), it.value());
    } else {
        // What the pictures last wrote is no longer known: write them again.
        for (auto it = m_staging.cbegin(); it != m_staging.cend(); ++it)
            m_written.remove(it.key());
        // The player is told once a run: the files still hold the table of
        // the last save that went through.
        report(QStringLiteral("the table could not be saved in %1 (%2); the files keep the last saved table")
                   .arg(m_dir, done.error()),
            QStringLiteral("게임을 저장하지 못했습니다 (%1). 파일에는 마지막으로 저장된 게임이 그대로 남아 있습니다.")
                .arg(m_dir));
    }
    m_staging.clear();
    if (committed && withTable)
        m_hooks.tableCommitted();
}

void TableStore::writePicture(Canvas::Slot slot, const QString& name)
{
    // Encoding a bitmap costs more than comparing: a picture that has not
    // changed since it was last written to an existing file is left alone.
    const quint64 version = m_canvas.version(slot);
    const auto it = m_written.constFind(name);
    if (it != m_written.cend() && *it == version && store::isOwnFile(filePath(name)))
        return;
    // Its file was written from another version, or is missing: no need to
    // read it back to compare.
    const bool known = it != m_written.cend();
    stage(name, m_canvas.bitmap(slot), known);
    m_staging.insert(name, version);
}

// ---------------------------------------------------------------------------
// Files that cannot be used

void TableStore::clearObstacles()
{
    for (const QString& name : tableFiles()) {
        if (m_protected.contains(name))
            continue;
        const store::RegularFile f(filePath(name), store::RegularFile::Mode::ReadOwn);
        if (f.status() == store::RegularFile::Status::NotOwn)
            moveAsideNotOwn(name, f.errorText());
    }
}

std::optional<QByteArray> TableStore::readSaved(const QString& name, qint64 maxBytes)
{
    if (m_protected.contains(name))
        return std::nullopt;
    // Only the folder's own regular file is read: a link is never followed
    // and a second name of a file elsewhere is never read, so nothing
    // outside the folder reaches the table through it.
    store::RegularFile f(filePath(name), store::RegularFile::Mode::ReadOwn);
    switch (f.status()) {
    case store::RegularFile::Status::Missing:
        return std::nullopt;
    case store::RegularFile::Status::NotOwn:
        moveAsideNotOwn(name, f.errorText());
        return std::nullopt;
    case store::RegularFile::Status::Failed:
    case store::RegularFile::Status::Open:
        break;
    }
    const QString unreadable = QStringLiteral("%1 파일을 읽을 수 없습니다. 이 파일 없이 게임을 진행하며, 이 파일은 "
                                              "지우거나 덮어쓰지 않고 그대로 둡니다.")
                                   .arg(name);
    if (f.isOpen() && f.size() > maxBytes) {
        moveAside(name, QStringLiteral("is far larger than any saved table (%1 bytes)").arg(f.size()));
        return std::nullopt;
    }
    // One byte more than the file holds tells a file that grew meanwhile.
    const std::optional<QByteArray> bytes = f.readAt(0, std::min(maxBytes, f.size()) + 1);
    if (!bytes) {
        m_protected.insert(name);
        report(QStringLiteral("%1 exists but cannot be read (%2); the game plays without it and never writes over it")
                   .arg(name, f.errorText()),
            unreadable);
        return std::nullopt;
    }
    if (bytes->size() > maxBytes) {
        moveAside(name, QStringLiteral("is far larger than any saved table"));
        return std::nullopt;
    }
    return bytes;
}

void TableStore::moveAside(const QString& name, const QString& why)
{
    if (const auto aside = store::moveAside(m_dir, name, QStringLiteral("damaged"))) {
        report(QStringLiteral("%1 %2; it is moved aside as %3 and the table starts without it").arg(name, why, *aside),
            QStringLiteral("%1 파일이 손상되었습니다(너무 큼). %2(으)로 옮겨 두고 이 파일 없이 게임을 시작합니다.")
                .arg(name, *aside));
    } else {
        m_protected.insert(name);
        report(QStringLiteral("%1 %2 and cannot be moved aside; the game plays without it and never writes over it")
                   .arg(name, why),
            QStringLiteral("%1 파일이 손상되었고 옮길 수도 없습니다. 이 파일 없이 게임을 진행하며, 이 파일은 "
                           "덮어쓰지 않고 그대로 둡니다.")
                .arg(name));
    }
}

void TableStore::moveAsideNotOwn(const QString& name, const QString& what)
{
    // Moved aside as it is (a link stays a link, a folder keeps what it
    // holds), so nothing the player had is lost; the next save writes the
    // table's own file under the name.
    if (const auto aside = store::moveAside(m_dir, name, QStringLiteral("not-a-file"))) {
        report(
            QStringLiteral("%1 is %2; it is never read or written through: moved aside as %3").arg(name, what, *aside),
            movedAsideText(name));
    } else {
        m_protected.insert(name);
        report(QStringLiteral("%1 is %2 and cannot be moved aside; the game plays without it and never "
                              "writes over it")
                   .arg(name, what),
            QStringLiteral("%1 파일을 읽을 수 없습니다. 이 파일 없이 게임을 진행하며, 이 파일은 "
                           "지우거나 덮어쓰지 않고 그대로 둡니다.")
                .arg(name));
    }
}

void TableStore::keepCopy(const QString& name, const QByteArray& bytes, const QString& suffix, const QString& why)
{
    // An identical copy kept earlier is enough.
    const QString plain = name + QLatin1Char('.') + suffix;
    store::RegularFile old(filePath(plain), store::RegularFile::Mode::ReadOwn);
    if (old.isOpen() && old.size() == bytes.size() && old.readAt(0, bytes.size() + 1) == bytes)
        return;
    const QString copy = store::freeName(m_dir, name, suffix);
    store::Transaction t(m_dir);
    t.write(copy, bytes);
    if (t.commit())
        report(QStringLiteral("%1 %2; the file as it was is kept as %3").arg(name, why, copy));
    else
        report(QStringLiteral("%1 %2, and no copy of it could be kept").arg(name, why));
}

void TableStore::readFields(
    const store::IniFile& ini, const QString& file, const QString& section, const QList<IntField>& fields)
{
    for (const IntField& f : fields) {
        const auto v = ini.intValue(section, f.key);
        if (!v)
            continue;
        if (f.valid(*v)) {
            *f.value = *v;
        } else {
            report(QStringLiteral("%1: %2=%3 is not a value play can produce; using %4")
                       .arg(file, f.key)
                       .arg(*v)
                       .arg(f.design));
            *f.value = f.design;
        }
    }
}

} // namespace table
