// Which file holds what: the names of the table's files, the keys of its
// INI files and the checks a value read back must pass. The files' names and
// keys are kept as the first versions of the table wrote them, so that every
// saved table opens.
#include "betting/amount.h"
#include "cards/cardcode.h"
#include "store/listfile.h"
#include "store/seal.h"
#include "tablestore.h"

#include <QFile>

#include <algorithm>
#include <sys/stat.h>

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
    // The table's tick, in ms: its pace.
    const QString kTickKey = QStringLiteral("tick_ms");
    constexpr Pace kPaces[] = { Pace::Table, Pace::Double, Pace::Fivefold };
    const QString kWorkFile = QStringLiteral("2tx.vx");
    const QString kShoeFile = QStringLiteral("3tx.vx");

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

    // The colour flags: an item index, or -1 for no selection.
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

    QString gridFile(int i) { return QStringLiteral("grd%1.bmp").arg(i + 1); }

    // The banner colour follows from its text, which is all the file keeps.
    betting::BannerColour bannerColourOf(const QString& text, bool bankerSide)
    {
        if (text.contains(QStringLiteral("타이")))
            return betting::BannerColour::Green;
        if (text.contains(QStringLiteral("승리")))
            return bankerSide ? betting::BannerColour::Red : betting::BannerColour::Blue;
        return betting::BannerColour::Black;
    }
} // namespace

const QStringList& tableFiles()
{
    static const QStringList names = [] {
        QStringList n { kSettingsFile, kTableFile, kSnapshotFile, kPredictionFile, kPreferencesFile };
        for (const char* list :
            { "gLB.vx", "wLB.vx", "mLB.vx", "mainLB.vx", "mainLB2.vx", "subLB.vx", "sub2LB.vx", "subLBb.vx",
                "sub2LBb.vx", "subLBbb.vx", "sub2LBbb.vx", "2tx.vx", "3tx.vx", "gLB2.vx", "wLB2.vx", "mLB2.vx" })
            n << QString::fromLatin1(list);
        for (int i : { 1, 2, 3, 4, 5, 6, 31, 32, 33, 34, 35, 36 })
            n << QStringLiteral("img%1.bmp").arg(i);
        for (int i = 0; i < 5; ++i)
            n << gridFile(i);
        n << QStringLiteral("history.pending");
        return n;
    }();
    return names;
}

bool isTableFile(const QString& name) { return tableFiles().contains(name); }

// ---------------------------------------------------------------------------
// The fields of the INI files

QList<TableStore::IntField> TableStore::cursorFields(Scoreboard& board)
{
    // The 23 cursor fields in the order of their keys, then the 8 flags.
    // Columns and counters grow with the results (a new shoe sets the big
    // road's counter to -1); rows stay on their grid; a run counter stays
    // below its road's swap threshold.
    const auto column = between(-1, kCursorMax);
    const auto rows9 = between(-1, roads::BigRoad::kRows - 1);
    const auto rows6 = between(-1, roads::BeadPlate::kRows - 1);
    const auto run = [](const roads::DerivedRoad& r) { return between(0, r.threshold() - 1); };
    roads::BigRoad& big = board.big;
    roads::BeadPlate& bead = board.bead;
    roads::DerivedRoad &r1 = board.derived[0], &r2 = board.derived[1], &r3 = board.derived[2];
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

QList<TableStore::IntField> TableStore::tableInts(State& state)
{
    // A stake lies within its area's limit; a card slot holds a card or
    // nothing; a point is 0 … 9.
    const Limits& limits = state.money.limits();
    const auto main = between(0, std::max(0, limits.main));
    const auto side = between(0, std::max(0, limits.side));
    const auto card = [](int v) { return v == 0 || cards::holdsCard(v); };
    const auto point = between(0, 9);
    betting::Stakes& st = state.money.savedStakes();
    std::array<int, 6>& c = state.coup.cards;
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
        { QStringLiteral("ptotal"), &state.coup.playerTotal, point },
        { QStringLiteral("btotal"), &state.coup.bankerTotal, point },
    };
}

QList<TableStore::ListFile> TableStore::listFiles(State& state)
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
    Scoreboard& b = state.board;
    return {
        named("gLB.vx", records(state.records.results)),
        named("wLB.vx", records(state.records.wins)),
        named("mLB.vx", records(state.records.bankrolls)),
        named("mainLB.vx", road(b.big.cells)),
        named("mainLB2.vx", road(b.bead.cells)),
        named("subLB.vx", road(b.derived[0].pictures)),
        named("sub2LB.vx", road(b.derived[0].cells)),
        named("subLBb.vx", road(b.derived[1].pictures)),
        named("sub2LBb.vx", road(b.derived[1].cells)),
        named("subLBbb.vx", road(b.derived[2].pictures)),
        named("sub2LBbb.vx", road(b.derived[2].cells)),
    };
}

// ---------------------------------------------------------------------------
// Save and restore

void TableStore::save(const State& constState)
{
    // The same field tables serve the save and the restore; a save only
    // reads through them.
    State& state = const_cast<State&>(constState);
    begin();
    IniFile settings = IniFile::parse(readSaved(kSettingsFile, kIniMax).value_or(QByteArray()));
    const Ledger& money = state.money;
    m_sealed = store::sealText(QString::number(money.bankroll()), m_sealKey);
    settings.setValue(kSettingsSection, QStringLiteral("jxtxt"), m_sealed);
    settings.setInt(kSettingsSection, QStringLiteral("mybet"), money.chip());
    settings.setInt(kSettingsSection, QStringLiteral("minbet"), money.limits().minimum);
    settings.setInt(kSettingsSection, QStringLiteral("maxbet"), money.limits().main);
    settings.setInt(kSettingsSection, QStringLiteral("maxbet2"), money.limits().side);
    settings.setInt(kSettingsSection, QStringLiteral("spinedit6"), state.round.bettingTime);
    settings.setFlag(kSettingsSection, QStringLiteral("checkbox2"), state.shoe.autoCut);
    settings.setFlag(kSettingsSection, QStringLiteral("checkbox3"), state.shoe.autoStart);
    settings.setInt(kSettingsSection, QStringLiteral("TrackBar1"), state.shoe.cutPosition);
    stage(kSettingsFile, settings.serialize());

    for (const ListFile& f : listFiles(state))
        stage(f.name, f.get());

    IniFile tableIni = IniFile::parse(readSaved(kTableFile, kIniMax).value_or(QByteArray()));
    for (const IntField& f : tableInts(state) + cursorFields(state.board))
        tableIni.setInt(kTableSection, f.key, *f.value);
    const CoupState& coup = state.coup;
    for (int i = 0; i < 6; ++i)
        tableIni.setFlag(kTableSection, QStringLiteral("image3%1").arg(i + 1), coup.positions[std::size_t(i)].shown);
    tableIni.setFlag(kTableSection, QStringLiteral("bwin"), coup.banker.shown);
    tableIni.setValue(kTableSection, QStringLiteral("bwincaption"), coup.banker.text);
    tableIni.setValue(kTableSection, QStringLiteral("bwinmcaption"), coup.bankerNote);
    tableIni.setFlag(kTableSection, QStringLiteral("pwin"), coup.player.shown);
    tableIni.setValue(kTableSection, QStringLiteral("pwincaption"), coup.player.text);
    tableIni.setValue(kTableSection, QStringLiteral("pwinmcaption"), coup.playerNote);
    tableIni.setFlag(kTableSection, QStringLiteral("last_game"), state.shoe.lastCoup);
    stage(kTableFile, tableIni.serialize());

    for (const auto& [slot, name] : tablePictures())
        writePicture(slot, QString::fromLatin1(name));
    stage(kWorkFile, shoeLines(state.shoe.work));
    stage(kShoeFile, shoeLines(state.shoe.cards));
    IniFile prediction;
    for (int r = 0; r < 3; ++r)
        prediction.setValue(
            kPredictionSection, QStringLiteral("road%1").arg(r + 1), state.board.derived[std::size_t(r)].hint());
    stage(kPredictionFile, prediction.serialize());
    m_tableStaged = true;
    end();
}

void TableStore::restore(State& state)
{
    const std::optional<QByteArray> settingsBytes = readSaved(kSettingsFile, kIniMax);
    const IniFile settings = IniFile::parse(settingsBytes.value_or(QByteArray()));
    // A chip is one of the chips (0 before any was chosen); limits are not
    // negative. Anything else keeps what the field holds.
    auto readInt = [&](const char* key, int current, const std::function<bool(int)>& valid) {
        const auto v = settings.intValue(kSettingsSection, QString::fromLatin1(key));
        if (!v)
            return current;
        if (valid(*v))
            return *v;
        report(QStringLiteral("%1: %2=%3 is not a value play can produce; keeping %4")
                   .arg(kSettingsFile)
                   .arg(QLatin1String(key))
                   .arg(*v)
                   .arg(current));
        return current;
    };
    const auto sealed = settings.value(kSettingsSection, QStringLiteral("jxtxt"));
    m_sealed = sealed.value_or(m_sealed);
    const std::optional<int> opened = store::parseInt32(store::openSealed(m_sealed, m_sealKey));
    if (sealed && !sealed->trimmed().isEmpty() && !opened) {
        // A changed or mistyped key, or a damaged file: the bankroll is 0
        // now, but the file as it was is kept before any save replaces it.
        keepCopy(kSettingsFile, *settingsBytes, QStringLiteral("bankroll-unopened"),
            QStringLiteral("holds a bankroll that does not open with this copy's seal_key"));
    }
    Ledger& money = state.money;
    money.setBankroll(opened.value_or(0));
    money.setChip(readInt("mybet", money.chip(), [](int v) { return v == 0 || Ledger::isChip(v); }));
    const auto notNegative = [](int v) { return v >= 0; };
    money.limits().minimum = readInt("minbet", money.limits().minimum, notNegative);
    money.limits().main = readInt("maxbet", money.limits().main, notNegative);
    const auto any = [](int) { return true; };
    // The betting time keeps to 15 … 60 and the cut to 0 … 500.
    state.round.bettingTime = std::clamp(readInt("spinedit6", state.round.bettingTime, any), 15, 60);
    state.round.countdown = state.round.bettingTime;
    state.shoe.autoCut = readInt("checkbox2", state.shoe.autoCut, any) != 0;
    state.shoe.autoStart = readInt("checkbox3", state.shoe.autoStart, any) != 0;
    state.shoe.cutPosition = std::clamp(readInt("TrackBar1", state.shoe.cutPosition, any), 0, 500);

    for (const ListFile& f : listFiles(state)) {
        if (const auto bytes = readSaved(f.name, kListMax)) {
            f.set(*bytes);
            state.records.newestMarked = false;
            ++state.records.version;
        }
    }

    state.round.bettingOpen = false;

    for (int i = 0; i < 5; ++i) {
        if (const auto bytes = readSaved(gridFile(i), kPictureMax))
            m_canvas.showStored(Canvas::grid(i), *bytes);
    }

    const IniFile tableIni = IniFile::parse(readSaved(kTableFile, kIniMax).value_or(QByteArray()));
    readFields(tableIni, kTableFile, kTableSection, tableInts(state));
    readFields(tableIni, kTableFile, kTableSection, cursorFields(state.board));
    auto readFlag = [&](const QString& key, bool current) {
        return tableIni.intValue(kTableSection, key).value_or(current ? 1 : 0) != 0;
    };
    CoupState& coup = state.coup;
    for (int i = 0; i < 6; ++i) {
        Position& p = coup.positions[std::size_t(i)];
        p.shown = readFlag(QStringLiteral("image3%1").arg(i + 1), p.shown);
    }
    coup.banker.shown = readFlag(QStringLiteral("bwin"), coup.banker.shown);
    // The coup's result leaves the table with its banner.
    if (!coup.banker.shown)
        coup.outcomes = {};
    coup.banker.text = tableIni.value(kTableSection, QStringLiteral("bwincaption")).value_or(coup.banker.text);
    coup.bankerNote = tableIni.value(kTableSection, QStringLiteral("bwinmcaption")).value_or(coup.bankerNote);
    coup.player.shown = readFlag(QStringLiteral("pwin"), coup.player.shown);
    coup.player.text = tableIni.value(kTableSection, QStringLiteral("pwincaption")).value_or(coup.player.text);
    coup.playerNote = tableIni.value(kTableSection, QStringLiteral("pwinmcaption")).value_or(coup.playerNote);
    state.shoe.lastCoup = readFlag(QStringLiteral("last_game"), state.shoe.lastCoup);
    coup.banker.colour = bannerColourOf(coup.banker.text, true);
    coup.player.colour = bannerColourOf(coup.player.text, false);

    for (const auto& [slot, name] : tablePictures()) {
        const auto bytes = readSaved(QString::fromLatin1(name), kPictureMax);
        if (!bytes)
            continue;
        const int index = int(slot);
        if (slot >= Canvas::Slot::Card1) {
            Position& p = coup.positions[std::size_t(index - int(Canvas::Slot::Card1))];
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
            // keeps it in the colour of the banker-row picture. A picture
            // that cannot be read keeps the road as it is.
            if (const auto blue = m_canvas.showsBlueMark(*bytes))
                state.board.derived[std::size_t((index - int(Canvas::Slot::Prediction1)) / 2)].swapped = *blue;
        }
    }
    const IniFile prediction = IniFile::parse(readSaved(kPredictionFile, kIniMax).value_or(QByteArray()));
    for (int r = 0; r < 3; ++r) {
        const QString key = QStringLiteral("road%1").arg(r + 1);
        const auto hint = prediction.value(kPredictionSection, key);
        if (hint == QLatin1String("banker") || hint == QLatin1String("player"))
            state.board.derived[std::size_t(r)].swapped = *hint == QLatin1String("player");
        else if (hint)
            report(QStringLiteral("%1: %2=%3 is neither banker nor player; the picture's colour is used")
                       .arg(kPredictionFile, key, *hint));
    }

    for (const auto& [name, list] :
        { std::pair { kWorkFile, &state.shoe.work }, std::pair { kShoeFile, &state.shoe.cards } }) {
        if (const auto bytes = readSaved(name, kShoeMax)) {
            int dropped = 0;
            *list = cardCodes(store::parseLines(*bytes), &dropped);
            if (dropped > 0)
                report(QStringLiteral("%1: %2 items that are not cards were dropped from the shoe")
                           .arg(name)
                           .arg(dropped));
        }
    }
}

bool TableStore::readPreferences(Preferences& preferences)
{
    const IniFile prefs = IniFile::parse(readSaved(kPreferencesFile, kIniMax).value_or(QByteArray()));
    const auto speed = prefs.value(kPreferencesSection, QStringLiteral("deal_speed"));
    if (speed) {
        if (*speed == QLatin1String("slow"))
            preferences.dealSpeed = DealSpeed::Slow;
        else if (*speed == QLatin1String("fast"))
            preferences.dealSpeed = DealSpeed::Fast;
        else if (*speed == QLatin1String("normal"))
            preferences.dealSpeed = DealSpeed::Normal;
        else
            report(QStringLiteral("%1: deal_speed=%2 is not slow, normal or fast; keeping normal")
                       .arg(kPreferencesFile, *speed));
    }
    if (const auto sound = prefs.intValue(kPreferencesSection, QStringLiteral("sound")))
        preferences.soundOn = *sound != 0;
    const auto tick = prefs.value(kPreferencesSection, kTickKey);
    if (tick) {
        const auto pace = std::find_if(
            std::begin(kPaces), std::end(kPaces), [&](Pace p) { return *tick == QString::number(tickMs(p)); });
        if (pace != std::end(kPaces))
            preferences.pace = *pace;
        else
            report(QStringLiteral("%1: %2=%3 is not 1000, 500 or 200; keeping the table's own pace of 1000")
                       .arg(kPreferencesFile, kTickKey, *tick));
    }
    return speed.has_value() || tick.has_value();
}

void TableStore::savePreferences(const Preferences& preferences)
{
    IniFile prefs = IniFile::parse(readSaved(kPreferencesFile, kIniMax).value_or(QByteArray()));
    const char* speeds[] = { "slow", "normal", "fast" };
    prefs.setValue(
        kPreferencesSection, QStringLiteral("deal_speed"), QLatin1String(speeds[int(preferences.dealSpeed)]));
    prefs.setFlag(kPreferencesSection, QStringLiteral("sound"), preferences.soundOn);
    // The key is written once a pace other than the table's own is chosen;
    // a file without it keeps the table's own pace.
    if (preferences.pace != Pace::Table || prefs.value(kPreferencesSection, kTickKey))
        prefs.setValue(kPreferencesSection, kTickKey, QString::number(tickMs(preferences.pace)));
    stage(kPreferencesFile, prefs.serialize());
}

void TableStore::saveCursors(const Scoreboard& board)
{
    IniFile snapshot = IniFile::parse(readSaved(kSnapshotFile, kIniMax).value_or(QByteArray()));
    for (const IntField& f : cursorFields(const_cast<Scoreboard&>(board)))
        snapshot.setInt(kSnapshotSection, f.key, *f.value);
    stage(kSnapshotFile, snapshot.serialize());
}

void TableStore::restoreCursors(Scoreboard& board)
{
    const IniFile snapshot = IniFile::parse(readSaved(kSnapshotFile, kIniMax).value_or(QByteArray()));
    readFields(snapshot, kSnapshotFile, kSnapshotSection, cursorFields(board));
}

void TableStore::savePictures()
{
    begin();
    for (int i = 0; i < 5; ++i)
        writePicture(Canvas::grid(i), gridFile(i));
    end();
}

bool TableStore::holdsSavedTable() const
{
    if (m_dir.isEmpty())
        return false;
    // Looked at, not followed: whatever stands under the name counts.
    for (const QString& name : { kSettingsFile, kTableFile }) {
        struct stat st;
        if (::lstat(QFile::encodeName(filePath(name)).constData(), &st) == 0)
            return true;
    }
    return false;
}

void TableStore::stageReset()
{
    // The records are written empty, with their copies; the shoe, the grid
    // pictures and the table file go.
    for (const char* name : { "gLB.vx", "wLB.vx", "mLB.vx", "gLB2.vx", "wLB2.vx", "mLB2.vx" })
        stage(QString::fromLatin1(name), QByteArray());
    for (const QString& name : { kWorkFile, kShoeFile })
        stageRemoval(name);
    for (int i = 0; i < 5; ++i)
        stageRemoval(gridFile(i));
    stageRemoval(kTableFile);
}

} // namespace table
