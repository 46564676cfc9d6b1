// Saving and restoring the table, the cursor snapshot, the pictures, the
// reset for a new game or shoe, the sealed bankroll and what the table tells
// about files it could not use.
#include "analysis/historyfile.h"
#include "betting/amount.h"
#include "cards/cardcode.h"
#include "store/inifile.h"
#include "store/listfile.h"
#include "store/regularfile.h"
#include "store/seal.h"
#include "table.h"

#include <algorithm>
#include <cstdio>

using store::IniFile;

namespace table {

namespace {
    const QString kSettingsFile = QStringLiteral("ddeffexg.ini");
    const QString kSettingsSection = QStringLiteral("dxgets1");
    const QString kTableFile = QStringLiteral("fdeffexg.ini");
    const QString kTableSection = QStringLiteral("pellamgets1");
    const QString kSnapshotFile = QStringLiteral("picall.ini");
    const QString kSnapshotSection = QStringLiteral("pic");
    // Which colour each side of a derived road paints (its swap state), by
    // the hint of its banker-row picture: "banker" or "player". Files of
    // tables saved before it existed keep the state only in the colour of
    // that picture, which is read instead.
    const QString kPredictionFile = QStringLiteral("prediction.ini");
    const QString kPredictionSection = QStringLiteral("prediction");
    // The player's preferences that the table's own files have no place
    // for: the pace of the deal and the sounds.
    const QString kPreferencesFile = QStringLiteral("preferences.ini");
    const QString kPreferencesSection = QStringLiteral("preferences");

    // Far above anything a table writes (a settings file is a few hundred
    // bytes, a record of 10,000 coups under a megabyte, a shoe 416 short
    // lines, a grid picture a few megabytes): a larger file is damaged.
    constexpr qint64 kIniMax = 1 << 20;
    constexpr qint64 kListMax = 16 << 20;
    constexpr qint64 kShoeMax = 64 << 10;
    constexpr qint64 kPictureMax = 64 << 20;

    // Road cursors grow by at most one a result; this bound is far beyond
    // any session and keeps every later step clear of integer overflow.
    constexpr int kCursorMax = 100000000;

    std::function<bool(int)> between(int lo, int hi)
    {
        return [lo, hi](int v) { return v >= lo && v <= hi; };
    }

    // The choice groups: an item index, or -1 for no selection.
    std::function<bool(int)> choice(int items) { return between(-1, items - 1); }

    // A shoe holds card codes only; an item that is not one is dropped
    // rather than dealt (it would be skipped without leaving the shoe).
    std::vector<int> cardCodes(const QStringList& items, int* dropped)
    {
        std::vector<int> out;
        out.reserve(std::size_t(items.size()));
        for (const QString& item : items) {
            const auto v = store::parseInt32(item);
            if (v && cards::holdsCard(*v))
                out.push_back(*v);
        }
        *dropped = int(items.size()) - int(out.size());
        return out;
    }

    QByteArray shoeLines(const std::vector<int>& codes)
    {
        QStringList items;
        items.reserve(qsizetype(codes.size()));
        for (int c : codes)
            items << QString::number(c);
        return store::serializeLines(items);
    }

    // The twelve table pictures and their files.
    const std::array<std::pair<Canvas::Slot, const char*>, 12>& tablePictures()
    {
        static const std::array<std::pair<Canvas::Slot, const char*>, 12> files = { {
            { Canvas::Slot::Prediction1, "img1.bmp" },
            { Canvas::Slot::Prediction2, "img2.bmp" },
            { Canvas::Slot::Prediction3, "img3.bmp" },
            { Canvas::Slot::Prediction4, "img4.bmp" },
            { Canvas::Slot::Prediction5, "img5.bmp" },
            { Canvas::Slot::Prediction6, "img6.bmp" },
            { Canvas::Slot::Card1, "img31.bmp" },
            { Canvas::Slot::Card2, "img32.bmp" },
            { Canvas::Slot::Card3, "img33.bmp" },
            { Canvas::Slot::Card4, "img34.bmp" },
            { Canvas::Slot::Card5, "img35.bmp" },
            { Canvas::Slot::Card6, "img36.bmp" },
        } };
        return files;
    }
} // namespace

// ---------------------------------------------------------------------------
// A save: every file it stages reaches the disk together, all or nothing.

void Table::beginSave()
{
    if (m_saveDepth++ == 0)
        m_txn = std::make_unique<store::Transaction>(m_dir);
}

void Table::endSave()
{
    if (--m_saveDepth == 0)
        commitSave();
}

void Table::stage(const QString& name, const QByteArray& bytes, bool changed)
{
    // The player's file that could not be read stays as it is.
    if (m_protected.contains(name))
        return;
    beginSave();
    m_txn->write(name, bytes, changed);
    endSave();
}

void Table::stageRemoval(const QString& name)
{
    if (m_protected.contains(name))
        return;
    beginSave();
    m_txn->remove(name);
    endSave();
}

void Table::commitSave()
{
    const std::unique_ptr<store::Transaction> txn = std::move(m_txn);
    // The coups not yet in the history are saved with the table that holds
    // them, so that a crash before they reach it leaves them for the next
    // start to add. A commit without the table (a scoreboard snapshot) holds
    // no coup: the table it would pair them with is not on disk.
    const bool withTable = m_tableStaged;
    m_tableStaged = false;
    const QByteArray held = withTable ? m_history.heldBytes() : QByteArray();
    if (!held.isEmpty())
        txn->write(QString::fromLatin1(analysis::HistoryFile::kHeldName), held);
    QString error;
    const bool committed = txn->commit(&error);
    if (committed) {
        for (auto it = m_staging.cbegin(); it != m_staging.cend(); ++it)
            m_written.insert(it.key(), it.value());
        if (withTable)
            Q_EMIT inStepWithFiles();
    } else {
        // What the pictures last wrote is no longer known: write them again.
        for (auto it = m_staging.cbegin(); it != m_staging.cend(); ++it)
            m_written.remove(it.key());
        // The player is told once a run: the files still hold the table of
        // the last save that went through.
        reportProblem(QStringLiteral("the table could not be saved in %1 (%2); the files keep the last saved table")
                          .arg(m_dir, error),
            QStringLiteral("게임을 저장하지 못했습니다 (%1). 파일에는 마지막으로 저장된 게임이 그대로 남아 있습니다.")
                .arg(m_dir));
    }
    m_staging.clear();
    // A coup joins the history only once the save that holds it is on disk;
    // until then it stays held, and the next save holds it again.
    if (committed && withTable && m_history.holdsCoups()) {
        reportHistory(m_history.write());
        Q_EMIT analysisChanged();
    }
}

void Table::writePicture(Canvas::Slot slot, const QString& name)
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
// Problems with files

void Table::reportProblem(const QString& log, const QString& tell)
{
    std::fprintf(stderr, "baccarat: %s\n", log.toUtf8().constData());
    if (!tell.isEmpty())
        tellPlayer(tell);
}

void Table::tellPlayer(const QString& text)
{
    // Each message once a run.
    if (m_toldPlayer.contains(text))
        return;
    m_toldPlayer << text;
    Q_EMIT told(text);
}

QString Table::movedAsideText(const QString& name)
{
    return QStringLiteral("%1 자리에 게임이 만든 파일이 아닌 것(링크, 폴더 등)이 있어 다른 이름으로 옮겨 두었습니다. "
                          "게임은 그것을 따라가거나 덮어쓰지 않습니다.")
        .arg(name);
}

void Table::reportMovedAside(const QString& line)
{
    event([&] { reportProblem(line, movedAsideText(line.section(QLatin1Char(' '), 0, 0))); });
}

void Table::reportHistory(const analysis::SessionHistory::Report& r)
{
    for (const QString& line : r.lines)
        reportProblem(line);
    for (const QString& name : r.moved)
        tellPlayer(movedAsideText(name));
}

std::optional<QByteArray> Table::readSaved(const QString& name, qint64 maxBytes)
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
        reportProblem(
            QStringLiteral("%1 exists but cannot be read (%2); the game plays without it and never writes over it")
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

void Table::moveAside(const QString& name, const QString& why)
{
    if (const auto aside = store::moveAside(m_dir, name, QStringLiteral("damaged"))) {
        reportProblem(
            QStringLiteral("%1 %2; it is moved aside as %3 and the table starts without it").arg(name, why, *aside),
            QStringLiteral("%1 파일이 손상되었습니다(너무 큼). %2(으)로 옮겨 두고 이 파일 없이 게임을 시작합니다.")
                .arg(name, *aside));
    } else {
        m_protected.insert(name);
        reportProblem(
            QStringLiteral("%1 %2 and cannot be moved aside; the game plays without it and never writes over it")
                .arg(name, why),
            QStringLiteral("%1 파일이 손상되었고 옮길 수도 없습니다. 이 파일 없이 게임을 진행하며, 이 파일은 "
                           "덮어쓰지 않고 그대로 둡니다.")
                .arg(name));
    }
}

void Table::moveAsideNotOwn(const QString& name, const QString& what)
{
    // Moved aside as it is (a link stays a link, a folder keeps what it
    // holds), so nothing the player had is lost; the next save writes the
    // table's own file under the name.
    if (const auto aside = store::moveAside(m_dir, name, QStringLiteral("not-a-file"))) {
        reportProblem(
            QStringLiteral("%1 is %2; it is never read or written through: moved aside as %3").arg(name, what, *aside),
            movedAsideText(name));
    } else {
        m_protected.insert(name);
        reportProblem(QStringLiteral("%1 is %2 and cannot be moved aside; the game plays without it and never "
                                     "writes over it")
                          .arg(name, what),
            QStringLiteral("%1 파일을 읽을 수 없습니다. 이 파일 없이 게임을 진행하며, 이 파일은 "
                           "지우거나 덮어쓰지 않고 그대로 둡니다.")
                .arg(name));
    }
}

void Table::keepCopy(const QString& name, const QByteArray& bytes, const QString& suffix, const QString& why)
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
        reportProblem(QStringLiteral("%1 %2; the file as it was is kept as %3").arg(name, why, copy));
    else
        reportProblem(QStringLiteral("%1 %2, and no copy of it could be kept").arg(name, why));
}

// ---------------------------------------------------------------------------
// The fields of the INI files

QList<Table::IntField> Table::cursorFields()
{
    // The 23 cursor fields in the order of their keys, then the 8 flags.
    // Columns and counters grow with the results (a new shoe sets the big
    // road's counter to -1); rows stay on their grid; a run counter stays
    // below its road's swap threshold.
    const auto column = between(-1, kCursorMax);
    const auto rows9 = between(-1, roads::BigRoad::kRows - 1);
    const auto rows6 = between(-1, roads::BeadPlate::kRows - 1);
    const auto run = [](const roads::DerivedRoad& r) { return between(0, r.threshold() - 1); };
    roads::BigRoad& big = m_s.big;
    roads::BeadPlate& bead = m_s.bead;
    roads::DerivedRoad &r1 = m_s.derived[0], &r2 = m_s.derived[1], &r3 = m_s.derived[2];
    return {
        { QStringLiteral("spinedit1"), &big.cursor.column, column },
        { QStringLiteral("spinedit2"), &big.cursor.row, rows9 },
        { QStringLiteral("spinedit3"), &big.cursor.rowCopy, rows9 },
        { QStringLiteral("spinedit4"), &big.cursor.count, column },
        { QStringLiteral("spinedit5"), &r1.run, run(r1) },
        { QStringLiteral("spinedit11"), &bead.cursor.column, column },
        { QStringLiteral("spinedit22"), &bead.cursor.row, rows6 },
        { QStringLiteral("spinedit33"), &bead.cursor.rowCopy, rows6 },
        { QStringLiteral("spinedit44"), &bead.cursor.count, column },
        { QStringLiteral("spinedit55"), &r2.run, run(r2) },
        { QStringLiteral("spinedit111"), &r1.cursor.column, column },
        { QStringLiteral("spinedit222"), &r1.cursor.row, rows6 },
        { QStringLiteral("spinedit333"), &r1.cursor.rowCopy, rows6 },
        { QStringLiteral("spinedit444"), &r1.cursor.count, column },
        { QStringLiteral("spinedit555"), &r3.run, run(r3) },
        { QStringLiteral("spinedit1111"), &r2.cursor.column, column },
        { QStringLiteral("spinedit2222"), &r2.cursor.row, rows6 },
        { QStringLiteral("spinedit3333"), &r2.cursor.rowCopy, rows6 },
        { QStringLiteral("spinedit4444"), &r2.cursor.count, column },
        { QStringLiteral("spinedit11111"), &r3.cursor.column, column },
        { QStringLiteral("spinedit22222"), &r3.cursor.row, rows6 },
        { QStringLiteral("spinedit33333"), &r3.cursor.rowCopy, rows6 },
        { QStringLiteral("spinedit44444"), &r3.cursor.count, column },
        { QStringLiteral("rg1"), &big.entryColour, choice(3), -1 },
        { QStringLiteral("rg2"), &big.lastColour, choice(3), -1 },
        { QStringLiteral("rg3"), &r1.current, choice(2), -1 },
        { QStringLiteral("rg4"), &r1.previous, choice(2), -1 },
        { QStringLiteral("rg5"), &r2.current, choice(2), -1 },
        { QStringLiteral("rg6"), &r2.previous, choice(2), -1 },
        { QStringLiteral("rg7"), &r3.current, choice(2), -1 },
        { QStringLiteral("rg8"), &r3.previous, choice(2), -1 },
    };
}

QList<Table::IntField> Table::tableInts()
{
    // A stake lies within its area's limit; a card slot holds a card or
    // nothing; a point is 0 … 9.
    const auto main = between(0, std::max(0, m_s.maxbet));
    const auto side = between(0, std::max(0, m_s.maxbet2));
    const auto card = [](int v) { return v == 0 || cards::holdsCard(v); };
    const auto point = between(0, 9);
    betting::Stakes& st = m_s.stakes;
    std::array<int, 6>& c = m_s.cards;
    return {
        { QStringLiteral("b1cash"), &st.banker, main },
        { QStringLiteral("b2cash"), &st.super6, side },
        { QStringLiteral("b3cash"), &st.bankerPair, side },
        { QStringLiteral("p1cash"), &st.player, main },
        { QStringLiteral("p2cash"), &st.tie, side },
        { QStringLiteral("p3cash"), &st.playerPair, side },
        { QStringLiteral("picture_cash"), &st.picture, side },
        { QStringLiteral("card1"), &c[0], card },
        { QStringLiteral("card2"), &c[1], card },
        { QStringLiteral("card3"), &c[2], card },
        { QStringLiteral("card4"), &c[3], card },
        { QStringLiteral("card5"), &c[4], card },
        { QStringLiteral("card6"), &c[5], card },
        { QStringLiteral("ptotal"), &m_s.ptotal, point },
        { QStringLiteral("btotal"), &m_s.btotal, point },
    };
}

void Table::readFields(const IniFile& ini, const QString& file, const QString& section, const QList<IntField>& fields)
{
    for (const IntField& f : fields) {
        const auto v = ini.intValue(section, f.key);
        if (!v)
            continue;
        if (f.valid(*v)) {
            *f.value = *v;
        } else {
            reportProblem(QStringLiteral("%1: %2=%3 is not a value play can produce; using %4")
                              .arg(file, f.key)
                              .arg(*v)
                              .arg(f.design));
            *f.value = f.design;
        }
    }
}

QList<Table::ListFile> Table::listFiles()
{
    auto records = [](QStringList& l) {
        return ListFile { QString(), [&l] { return store::serializeLines(l); },
            [&l](const QByteArray& bytes) { l = store::parseLines(bytes); } };
    };
    auto road = [](roads::TextList& l) {
        return ListFile { QString(), [&l] { return l.toLines(); },
            [&l](const QByteArray& bytes) { l = roads::TextList::fromLines(bytes); } };
    };
    auto named = [](const char* name, ListFile f) {
        f.name = QString::fromLatin1(name);
        return f;
    };
    return {
        named("gLB.vx", records(m_s.game)),
        named("wLB.vx", records(m_s.wins)),
        named("mLB.vx", records(m_s.cash)),
        named("mainLB.vx", road(m_s.big.cells)),
        named("mainLB2.vx", road(m_s.bead.cells)),
        named("subLB.vx", road(m_s.derived[0].pictures)),
        named("sub2LB.vx", road(m_s.derived[0].cells)),
        named("subLBb.vx", road(m_s.derived[1].pictures)),
        named("sub2LBb.vx", road(m_s.derived[1].cells)),
        named("subLBbb.vx", road(m_s.derived[2].pictures)),
        named("sub2LBbb.vx", road(m_s.derived[2].cells)),
    };
}

// ---------------------------------------------------------------------------
// Save and restore

void Table::save()
{
    event([&] {
        beginSave();
        IniFile settings = IniFile::parse(readSaved(kSettingsFile, kIniMax).value_or(QByteArray()));
        m_s.edit1 = QString::number(m_s.mycash);
        seal();
        settings.setValue(kSettingsSection, QStringLiteral("jxtxt"), m_s.edit2);
        settings.setInt(kSettingsSection, QStringLiteral("mybet"), m_s.mybet);
        settings.setInt(kSettingsSection, QStringLiteral("minbet"), m_s.minbet);
        settings.setInt(kSettingsSection, QStringLiteral("maxbet"), m_s.maxbet);
        settings.setInt(kSettingsSection, QStringLiteral("maxbet2"), m_s.maxbet2);
        settings.setInt(kSettingsSection, QStringLiteral("spinedit6"), m_s.bettingTime);
        settings.setFlag(kSettingsSection, QStringLiteral("checkbox2"), m_s.autoCut);
        settings.setFlag(kSettingsSection, QStringLiteral("checkbox3"), m_s.autoStart);
        settings.setInt(kSettingsSection, QStringLiteral("TrackBar1"), m_s.cutPosition);
        stage(kSettingsFile, settings.serialize());

        for (const ListFile& f : listFiles())
            stage(f.name, f.get());

        IniFile tableIni = IniFile::parse(readSaved(kTableFile, kIniMax).value_or(QByteArray()));
        for (const IntField& f : tableInts() + cursorFields())
            tableIni.setInt(kTableSection, f.key, *f.value);
        for (int i = 0; i < 6; ++i)
            tableIni.setFlag(kTableSection, QStringLiteral("image3%1").arg(i + 1), m_s.positions[std::size_t(i)].shown);
        tableIni.setFlag(kTableSection, QStringLiteral("bwin"), m_s.bwin.shown);
        tableIni.setValue(kTableSection, QStringLiteral("bwincaption"), m_s.bwin.text);
        tableIni.setValue(kTableSection, QStringLiteral("bwinmcaption"), m_s.bwinm);
        tableIni.setFlag(kTableSection, QStringLiteral("pwin"), m_s.pwin.shown);
        tableIni.setValue(kTableSection, QStringLiteral("pwincaption"), m_s.pwin.text);
        tableIni.setValue(kTableSection, QStringLiteral("pwinmcaption"), m_s.pwinm);
        tableIni.setFlag(kTableSection, QStringLiteral("last_game"), m_s.lastGame);
        stage(kTableFile, tableIni.serialize());

        for (const auto& [slot, name] : tablePictures())
            writePicture(slot, QString::fromLatin1(name));
        stage(QStringLiteral("2tx.vx"), shoeLines(m_s.work));
        stage(QStringLiteral("3tx.vx"), shoeLines(m_s.shoe));
        IniFile prediction;
        for (int r = 0; r < 3; ++r)
            prediction.setValue(
                kPredictionSection, QStringLiteral("road%1").arg(r + 1), m_s.derived[std::size_t(r)].hint());
        stage(kPredictionFile, prediction.serialize());
        m_s.loaded = true;
        m_tableStaged = true;
        endSave();
    });
}

void Table::restore()
{
    event([&] {
        const std::optional<QByteArray> settingsBytes = readSaved(kSettingsFile, kIniMax);
        const IniFile settings = IniFile::parse(settingsBytes.value_or(QByteArray()));
        // A chip is one of the chips (0 before any was chosen); limits are
        // not negative. Anything else keeps what the field holds.
        auto readInt = [&](const char* key, int current, const std::function<bool(int)>& valid) {
            const auto v = settings.intValue(kSettingsSection, QString::fromLatin1(key));
            if (!v)
                return current;
            if (valid(*v))
                return *v;
            reportProblem(QStringLiteral("%1: %2=%3 is not a value play can produce; keeping %4")
                              .arg(kSettingsFile)
                              .arg(QLatin1String(key))
                              .arg(*v)
                              .arg(current));
            return current;
        };
        const auto sealed = settings.value(kSettingsSection, QStringLiteral("jxtxt"));
        m_s.edit2 = sealed.value_or(m_s.edit2);
        openSealed();
        const std::optional<int> opened = store::parseInt32(m_s.edit3);
        if (sealed && !sealed->trimmed().isEmpty() && !opened) {
            // A changed or mistyped key, or a damaged file: the bankroll is
            // 0 now, but the file as it was is kept before any save replaces it.
            keepCopy(kSettingsFile, *settingsBytes, QStringLiteral("bankroll-unopened"),
                QStringLiteral("holds a bankroll that does not open with this copy's seal_key"));
        }
        m_s.mycash = opened.value_or(0);
        m_s.mybet = readInt("mybet", m_s.mybet,
            [](int v) { return v == 0 || v == 1000 || v == 10000 || v == 100000 || v == 1000000 || v == 10000000; });
        const auto notNegative = [](int v) { return v >= 0; };
        m_s.minbet = readInt("minbet", m_s.minbet, notNegative);
        m_s.maxbet = readInt("maxbet", m_s.maxbet, notNegative);
        const auto any = [](int) { return true; };
        // The betting time keeps to 15 … 60 and the cut slider to 0 … 500.
        m_s.bettingTime = std::clamp(readInt("spinedit6", m_s.bettingTime, any), 15, 60);
        m_s.countdown = m_s.bettingTime;
        m_s.autoCut = readInt("checkbox2", m_s.autoCut, any) != 0;
        m_s.autoStart = readInt("checkbox3", m_s.autoStart, any) != 0;
        m_s.cutPosition = std::clamp(readInt("TrackBar1", m_s.cutPosition, any), 0, 500);

        for (const ListFile& f : listFiles()) {
            if (const auto bytes = readSaved(f.name, kListMax)) {
                f.set(*bytes);
                m_s.recordsSelected = false;
                ++m_s.recordsVersion;
            }
        }

        m_s.bettingOpen = false;

        for (int i = 0; i < 5; ++i) {
            if (const auto bytes = readSaved(QStringLiteral("grd%1.bmp").arg(i + 1), kPictureMax))
                m_canvas.showStored(Canvas::grid(i), *bytes);
        }

        const IniFile tableIni = IniFile::parse(readSaved(kTableFile, kIniMax).value_or(QByteArray()));
        readFields(tableIni, kTableFile, kTableSection, tableInts());
        readFields(tableIni, kTableFile, kTableSection, cursorFields());
        auto readFlag = [&](const QString& key, bool current) {
            return tableIni.intValue(kTableSection, key).value_or(current ? 1 : 0) != 0;
        };
        for (int i = 0; i < 6; ++i) {
            Position& p = m_s.positions[std::size_t(i)];
            p.shown = readFlag(QStringLiteral("image3%1").arg(i + 1), p.shown);
        }
        setBwinShown(readFlag(QStringLiteral("bwin"), m_s.bwin.shown));
        m_s.bwin.text = tableIni.value(kTableSection, QStringLiteral("bwincaption")).value_or(m_s.bwin.text);
        m_s.bwinm = tableIni.value(kTableSection, QStringLiteral("bwinmcaption")).value_or(m_s.bwinm);
        m_s.pwin.shown = readFlag(QStringLiteral("pwin"), m_s.pwin.shown);
        m_s.pwin.text = tableIni.value(kTableSection, QStringLiteral("pwincaption")).value_or(m_s.pwin.text);
        m_s.pwinm = tableIni.value(kTableSection, QStringLiteral("pwinmcaption")).value_or(m_s.pwinm);
        m_s.lastGame = readFlag(QStringLiteral("last_game"), m_s.lastGame);
        restoreBannerColours();

        for (const auto& [slot, name] : tablePictures()) {
            const auto bytes = readSaved(QString::fromLatin1(name), kPictureMax);
            if (!bytes)
                continue;
            const int index = int(slot);
            if (slot >= Canvas::Slot::Card1) {
                Position& p = m_s.positions[std::size_t(index - int(Canvas::Slot::Card1))];
                if (bytes->isEmpty()) {
                    p.face = 0;
                    p.stored = false;
                } else if (m_canvas.showStored(slot, *bytes)) {
                    // A file that is not a bitmap leaves the picture as it was.
                    p.face = 0;
                    p.stored = true;
                }
            } else if ((index - int(Canvas::Slot::Prediction1)) % 2 == 0) {
                // A table saved before the swap state had a file of its own
                // keeps it in the colour of the banker-row picture. A
                // picture that cannot be read keeps the road as it is.
                if (const auto blue = m_canvas.showsBlueMark(*bytes))
                    m_s.derived[std::size_t((index - int(Canvas::Slot::Prediction1)) / 2)].swapped = *blue;
            }
        }
        const IniFile prediction = IniFile::parse(readSaved(kPredictionFile, kIniMax).value_or(QByteArray()));
        for (int r = 0; r < 3; ++r) {
            const QString key = QStringLiteral("road%1").arg(r + 1);
            const auto hint = prediction.value(kPredictionSection, key);
            if (hint == QLatin1String("banker") || hint == QLatin1String("player"))
                m_s.derived[std::size_t(r)].swapped = *hint == QLatin1String("player");
            else if (hint)
                reportProblem(QStringLiteral("%1: %2=%3 is neither banker nor player; the picture's colour is used")
                                  .arg(kPredictionFile, key, *hint));
        }

        for (const auto& [name, list] :
            { std::pair { QStringLiteral("2tx.vx"), &m_s.work }, std::pair { QStringLiteral("3tx.vx"), &m_s.shoe } }) {
            if (const auto bytes = readSaved(name, kShoeMax)) {
                int dropped = 0;
                *list = cardCodes(store::parseLines(*bytes), &dropped);
                if (dropped > 0)
                    reportProblem(QStringLiteral("%1: %2 items that are not cards were dropped from the shoe")
                                      .arg(name)
                                      .arg(dropped));
            }
        }
        // From now on a save never writes an unloaded table over the saved one.
        m_s.loaded = true;
        // A table restored with an empty game record has no coup of its shoe
        // yet: its first coup opens a new shoe in the history. Otherwise the
        // table goes on with the history's last shoe.
        m_history.setNewShoe(m_s.game.isEmpty());
        // The session chart shows the history from the start of a run, not
        // only from its first settled coup.
        reportHistory(m_history.load());
        Q_EMIT analysisChanged();
        Q_EMIT inStepWithFiles();
    });
}

void Table::restoreBannerColours()
{
    // The banner colour follows from its text, which is all the file keeps.
    auto colourOf = [](const QString& text, bool bankerSide) {
        if (text.contains(QStringLiteral("타이")))
            return betting::BannerColour::Green;
        if (text.contains(QStringLiteral("승리")))
            return bankerSide ? betting::BannerColour::Red : betting::BannerColour::Blue;
        return betting::BannerColour::Black;
    };
    m_s.bwin.colour = colourOf(m_s.bwin.text, true);
    m_s.pwin.colour = colourOf(m_s.pwin.text, false);
}

void Table::readPreferences()
{
    const IniFile prefs = IniFile::parse(readSaved(kPreferencesFile, kIniMax).value_or(QByteArray()));
    if (const auto speed = prefs.value(kPreferencesSection, QStringLiteral("deal_speed"))) {
        if (*speed == QLatin1String("slow"))
            m_s.dealSpeed = DealSpeed::Slow;
        else if (*speed == QLatin1String("fast"))
            m_s.dealSpeed = DealSpeed::Fast;
        else if (*speed == QLatin1String("normal"))
            m_s.dealSpeed = DealSpeed::Normal;
        else
            reportProblem(QStringLiteral("%1: deal_speed=%2 is not slow, normal or fast; keeping normal")
                              .arg(kPreferencesFile, *speed));
        m_pauseMs = pauseOf(m_s.dealSpeed);
    }
    if (const auto sound = prefs.intValue(kPreferencesSection, QStringLiteral("sound")))
        m_s.soundOn = *sound != 0;
}

void Table::savePreferences()
{
    if (m_dir.isEmpty())
        return;
    IniFile prefs = IniFile::parse(readSaved(kPreferencesFile, kIniMax).value_or(QByteArray()));
    const char* speeds[] = { "slow", "normal", "fast" };
    prefs.setValue(kPreferencesSection, QStringLiteral("deal_speed"), QLatin1String(speeds[int(m_s.dealSpeed)]));
    prefs.setFlag(kPreferencesSection, QStringLiteral("sound"), m_s.soundOn);
    stage(kPreferencesFile, prefs.serialize());
}

void Table::saveCursors()
{
    event([&] {
        IniFile snapshot = IniFile::parse(readSaved(kSnapshotFile, kIniMax).value_or(QByteArray()));
        for (const IntField& f : cursorFields())
            snapshot.setInt(kSnapshotSection, f.key, *f.value);
        stage(kSnapshotFile, snapshot.serialize());
    });
}

void Table::restoreCursors()
{
    event([&] {
        const IniFile snapshot = IniFile::parse(readSaved(kSnapshotFile, kIniMax).value_or(QByteArray()));
        readFields(snapshot, kSnapshotFile, kSnapshotSection, cursorFields());
    });
}

void Table::savePictures()
{
    event([&] {
        beginSave();
        for (int i = 0; i < 5; ++i)
            writePicture(Canvas::grid(i), QStringLiteral("grd%1.bmp").arg(i + 1));
        endSave();
    });
}

void Table::reset()
{
    event([&] {
        // The reset's files change together; they are on disk before the
        // restore that follows reads them.
        beginSave();
        m_s.shoePosition = 0;
        m_s.shoe.clear();
        m_s.work.clear();
        m_s.game.clear();
        m_s.wins.clear();
        m_s.cash.clear();
        m_s.recordsSelected = false;
        ++m_s.recordsVersion;
        for (const char* name : { "gLB.vx", "wLB.vx", "mLB.vx", "gLB2.vx", "wLB2.vx", "mLB2.vx" })
            stage(QString::fromLatin1(name), QByteArray());
        for (const char* name : { "2tx.vx", "3tx.vx", "grd1.bmp", "grd2.bmp", "grd3.bmp", "grd4.bmp", "grd5.bmp" })
            stageRemoval(QString::fromLatin1(name));
        stageRemoval(kTableFile);
        clearGrids();
        // The Picture stake leaves the table with the six others: the restore
        // that follows brings back the bankroll saved before any of them was
        // placed, so keeping it would pay it twice.
        m_s.stakes = {};
        m_s.cards = {};
        m_s.ptotal = m_s.btotal = 0;
        m_s.coupPending = false;
        for (const IntField& f : cursorFields())
            *f.value = 0;
        for (Position& p : m_s.positions)
            p.shown = false;
        setBwinShown(false);
        m_s.bwin.text.clear();
        m_s.pwin.shown = false;
        m_s.pwin.text.clear();
        m_s.lastGame = false;
        // Nothing of the last table's deal is still being shown.
        ++m_dealAnimation;
        endSave();
    });
}

void Table::seal()
{
    event([&] {
        m_s.edit2 = store::sealText(m_s.edit1, m_s.edit4.toUtf8());
        openSealed();
    });
}

void Table::openSealed()
{
    event([&] { m_s.edit3 = store::openSealed(m_s.edit2, m_s.edit4.toUtf8()); });
}

void Table::setSealFields(const QString& text, const QString& sealed)
{
    event([&] {
        m_s.edit1 = text;
        m_s.edit2 = sealed;
    });
}

} // namespace table
