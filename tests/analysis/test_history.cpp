#include "analysis/historyfile.h"
#include "analysis/sessionhistory.h"
#include "analysis/sessionsummary.h"
#include "betting/settlement.h"
#include "cards/coup.h"
#include "settledcoup.h"
#include "table/tablestore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <QFileInfo>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace analysis;
using namespace settledcoup;

namespace {
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void appendBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(bytes);
}

// A history file in a fresh folder, and two coups to write into it.
class HistoryFileTest : public testing::Test {
protected:
    QTemporaryDir m_dir;
    QString m_path = m_dir.filePath(HistoryFile::kFileName);
    HistoryFile m_file { m_path };
    HistoryRecord m_a = settled(1, 1, kBankerWins, { .banker = 1000 }, 10000);
    HistoryRecord m_b = settled(1, 2, kTieNaturals, { .tie = 1000, .playerPair = 1000 }, m_a.bankroll);
};
} // namespace

TEST(HistoryRecord, LineFormatAndRoundTrip)
{
    const HistoryRecord r = settled(3, 12, kSuper6, { .banker = 10000, .super6 = 2000, .playerPair = 1000 }, 500000);
    EXPECT_EQ(r.result, 'S');
    EXPECT_EQ(HistoryRecord::header().count(',') + 1, 21);
    // Banker pays half on a six (5,000 net), Super 6 12:1, the pair stake lost.
    EXPECT_EQ(r.toLine(),
        QByteArray("2026-12-16T21:16:05+09:00,3,12,S,5,6,15,103,10,12,14,0,"
                   "0,10000,0,2000,1000,0,0,28000,528000"));
    EXPECT_EQ(HistoryRecord::fromLine(r.toLine()), r);
    EXPECT_EQ(HistoryRecord::fromLine(r.toLine() + "\r\n"), r);
    for (const auto& order : { kBankerWins, kPlayerPairs, kTieNaturals }) {
        const HistoryRecord other = settled(1, 1, order, { .player = 5000, .tie = 1000 }, 20000);
        EXPECT_TRUE(other.isValid());
        EXPECT_EQ(HistoryRecord::fromLine(other.toLine()), other);
    }
}

TEST(HistoryRecord, DamagedLinesAreRefused)
{
    const QByteArray good = settled(3, 12, kSuper6, { .banker = 10000, .super6 = 2000 }, 500000).toLine();
    ASSERT_TRUE(HistoryRecord::fromLine(good));
    const QList<QByteArray> fields = good.split(',');
    auto with = [&fields](int index, const QByteArray& value) {
        QList<QByteArray> f = fields;
        f[index] = value;
        return f.join(',');
    };
    struct Case {
        const char* why;
        QByteArray line;
    };
    const Case cases[] = {
        { "empty", "" },
        { "one field short", fields.mid(0, 20).join(',') },
        { "one field more", good + ",0" },
        { "torn in the middle", good.left(good.size() / 2) },
        { "not a time", with(0, "yesterday") },
        { "shoe 0", with(1, "0") },
        { "shoe beyond 32 bits", with(1, "4294967299") },
        { "coup 0", with(2, "0") },
        { "coup beyond a shoe", with(2, "105") },
        { "unknown letter", with(3, "X") },
        { "letter against the totals", with(3, "B") },
        { "total 10", with(4, "10") },
        { "total against the cards", with(5, "7") },
        { "not a card", with(6, "99") },
        { "no opening card", with(9, "0") },
        { "blank in a number", with(13, " 10000") },
        { "sign on a number", with(13, "+10000") },
        { "leading zero", with(13, "010000") },
        { "not a number", with(13, "ten") },
        { "negative stake", with(14, "-5") },
        { "lost more than staked", with(19, "-12001") },
        { "won more than any bet pays", with(19, "156001") },
        { "negative bankroll", with(20, "-1") },
        { "NUL bytes", QByteArray(good.size(), '\0') },
    };
    for (const Case& c : cases)
        EXPECT_FALSE(HistoryRecord::fromLine(c.line)) << c.why;
}

TEST_F(HistoryFileTest, NewFileGetsTheHeaderThenOneLinePerCoup)
{
    EXPECT_TRUE(m_file.read().records.empty());
    EXPECT_TRUE(m_file.read().error.isEmpty());

    const HistoryRecord b = settled(1, 2, kPlayerPairs, { .playerPair = 1000, .picture = 1000 }, m_a.bankroll);
    ASSERT_TRUE(m_file.append(m_a));
    ASSERT_TRUE(m_file.append(b));
    EXPECT_EQ(fileBytes(m_path), HistoryRecord::header() + "\r\n" + m_a.toLine() + "\r\n" + b.toLine() + "\r\n");

    const HistoryFile::Contents back = m_file.read();
    EXPECT_EQ(back.records, (std::vector { m_a, b }));
    EXPECT_EQ(back.damaged, 0);
    EXPECT_FALSE(back.truncated);

    // An empty file (emptied by hand) gets its header again.
    QFile::resize(m_path, 0);
    ASSERT_TRUE(m_file.append(b));
    EXPECT_EQ(fileBytes(m_path), HistoryRecord::header() + "\r\n" + b.toLine() + "\r\n");

    // A record no coup could produce is not written.
    HistoryRecord bad = b;
    bad.bankerTotal = 9;
    EXPECT_FALSE(m_file.append(bad));
    EXPECT_FALSE(m_file.append(HistoryRecord {}));
    EXPECT_EQ(m_file.read().records, std::vector { b });

    EXPECT_FALSE(HistoryFile(m_dir.filePath("no/such/folder/history.csv")).append(m_a));
}

TEST_F(HistoryFileTest, TornLastLineNeverSwallowsTheNextRecord)
{
    ASSERT_TRUE(m_file.append(m_a));
    // A crash in the middle of the second line, before the bankroll's last
    // digit: what was written would still parse as a record.
    appendBytes(m_path, m_b.toLine().chopped(1));
    HistoryFile::Contents back = m_file.read();
    EXPECT_EQ(back.records, std::vector { m_a });
    EXPECT_EQ(back.damaged, 0); // still being written, as far as anyone can tell

    ASSERT_TRUE(m_file.append(m_b));
    back = m_file.read();
    EXPECT_EQ(back.records, (std::vector { m_a, m_b }));
    EXPECT_EQ(back.damaged, 1);

    // Cut between CR and LF: nothing tells a whole line from a cut one.
    appendBytes(m_path, m_a.toLine() + "\r");
    ASSERT_TRUE(m_file.append(m_b));
    back = m_file.read();
    EXPECT_EQ(back.records, (std::vector { m_a, m_b, m_b }));
    EXPECT_EQ(back.damaged, 2);
}

TEST_F(HistoryFileTest, DamagedLinesAreSkipped)
{
    ASSERT_TRUE(m_file.append(m_a));
    appendBytes(m_path, "1,2,3\r\n\r\n" + QByteArray(HistoryFile::kMaxLine + 100, '7') + "\n" + m_a.toLine() + ",1\n");
    // A valid record on an over-long line is damage too.
    appendBytes(m_path, m_a.toLine() + QByteArray(HistoryFile::kMaxLine, '\r') + "\n");
    appendBytes(m_path, QByteArray(50, '\0') + "\n");
    ASSERT_TRUE(m_file.append(m_b));
    const HistoryFile::Contents back = m_file.read();
    EXPECT_EQ(back.records, (std::vector { m_a, m_b }));
    EXPECT_EQ(back.damaged, 5);
}

TEST_F(HistoryFileTest, HugeFilesAreReadFromTheirEndOnly)
{
    // 12 MiB of coups: only the newest 8 MiB are read, whole lines only.
    const QByteArray line = m_a.toLine() + "\r\n";
    const qsizetype lines = (qsizetype(12) << 20) / line.size();
    {
        QByteArray bytes = HistoryRecord::header() + "\r\n";
        bytes.reserve(bytes.size() + lines * line.size());
        for (qsizetype i = 0; i < lines; ++i)
            bytes += line;
        appendBytes(m_path, bytes);
    }
    ASSERT_TRUE(m_file.append(m_b));
    HistoryFile::Contents back = m_file.read();
    EXPECT_TRUE(back.truncated);
    EXPECT_EQ(back.damaged, 0);
    // The whole lines before the last record, then the last record.
    EXPECT_EQ(qsizetype(back.records.size()), (HistoryFile::kReadLimit - m_b.toLine().size() - 2) / line.size() + 1);
    EXPECT_EQ(back.records.back(), m_b);

    // A sparse 4 GiB file (a disk error, or a copy gone wrong) costs no more.
    ASSERT_TRUE(QFile::resize(m_path, qint64(4) << 30));
    ASSERT_TRUE(m_file.append(m_b));
    back = m_file.read();
    EXPECT_TRUE(back.truncated);
    EXPECT_EQ(back.records, std::vector { m_b });
}

TEST_F(HistoryFileTest, AppendMissingAddsOnlyWhatTheFileDoesNotEndWith)
{
    // The coups a save held, and how many of them a crash let reach the file.
    const HistoryRecord c = settled(1, 3, kSuper6, { .super6 = 1000 }, m_b.bankroll);
    const HistoryRecord d = settled(2, 1, kPlayerPairs, { .playerPair = 1000 }, c.bankroll);
    struct Case {
        const char* why;
        std::vector<HistoryRecord> before, held;
        int appended;
    };
    const Case cases[] = {
        { "a new file", {}, { m_a }, 1 },
        { "none had been added", { m_a }, { m_b }, 1 },
        { "all had been added", { m_a, m_b }, { m_b }, 0 },
        { "the first of two had been added", { m_a, m_b }, { m_b, c }, 1 },
        { "both of two had been added", { m_a, m_b, c }, { m_b, c }, 0 },
        { "an equal record further back is no overlap", { m_b, m_a }, { m_b, d }, 2 },
        { "nothing held", { m_a }, {}, 0 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        QFile::remove(m_path);
        for (const HistoryRecord& r : k.before)
            ASSERT_TRUE(m_file.append(r));
        EXPECT_EQ(m_file.appendMissing(k.held), k.appended);
        std::vector<HistoryRecord> want = k.before;
        want.insert(want.end(), k.held.end() - k.appended, k.held.end());
        EXPECT_EQ(m_file.read().records, want);
    }

    // The held records travel as lines without a header.
    const QString held = m_dir.filePath("held");
    appendBytes(held, HistoryFile::linesOf({ c, d }));
    EXPECT_EQ(HistoryFile(held).read().records, (std::vector { c, d }));

    // A file that cannot be read is left alone.
    EXPECT_EQ(HistoryFile(m_dir.path()).appendMissing({ m_a }), -1);
}

TEST_F(HistoryFileTest, ReadsNothingButRegularFiles)
{
    const QString fifo = m_dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : { fifo, m_dir.path() }) {
        const HistoryFile::Contents back = HistoryFile(path).read();
        EXPECT_TRUE(back.records.empty());
        EXPECT_FALSE(back.error.isEmpty());
        EXPECT_FALSE(HistoryFile(path).append(m_a));
    }
}

TEST(SessionSummary, ShoesBankrollAndStatistics)
{
    std::vector<HistoryRecord> h;
    int bankroll = 100000;
    auto play = [&](int shoe, const std::vector<int>& order, const betting::Stakes& stakes) {
        const int coup = !h.empty() && h.back().shoe == shoe ? h.back().coup + 1 : 1;
        h.push_back(settled(shoe, coup, order, stakes, bankroll));
        bankroll = h.back().bankroll;
    };
    play(7, kBankerWins, { .banker = 1000 }); // +1,000
    play(7, kSuper6, { .banker = 1000 }); // +500
    play(7, kPlayerPairs, { .banker = 1000, .playerPair = 1000 }); // -1,000 + 11,000
    play(7, kTieNaturals, { .player = 1000 }); // pushed
    play(8, kTieNaturals, { .tie = 1000 }); // +8,000
    play(8, kBankerWins, { .player = 2000 }); // -2,000

    const SessionSummary s = SessionSummary::of(h);
    EXPECT_EQ(s.bankroll, (std::vector { 101000, 101500, 111500, 111500, 119500, 117500 }));
    ASSERT_EQ(s.shoes.size(), 2u);
    EXPECT_EQ(s.shoes[0].number, 7);
    EXPECT_EQ(s.shoes[0].net, 11500);
    EXPECT_EQ(s.shoes[0].bankrollAfter, 111500);
    EXPECT_EQ(s.shoes[1].net, 6000);
    EXPECT_EQ(s.shoes[0].stats,
        (ShoeStats { .coups = 4,
            .player = 1,
            .banker = 2,
            .tie = 1,
            .super6 = 1,
            .playerPairs = 2,
            .bankerPairs = 1,
            .naturals = 1 }));
    EXPECT_EQ(s.shoes[1].stats.coups, 2);
    EXPECT_EQ(s.shoes[1].stats.naturals, 1);

    // The same shoe over two runs of the program stays one shoe; a shoe
    // number seen again later (a new game numbering from 1) is another.
    std::vector<HistoryRecord> again = h;
    again.push_back(settled(8, 3, kBankerWins, {}, bankroll));
    again.push_back(settled(7, 1, kBankerWins, {}, bankroll));
    const SessionSummary t = SessionSummary::of(again);
    ASSERT_EQ(t.shoes.size(), 3u);
    EXPECT_EQ(t.shoes[1].stats.coups, 3);
    EXPECT_EQ(t.shoes[2].number, 7);
    EXPECT_TRUE(SessionSummary::of({}).shoes.empty());
}

namespace {
// Runs `body` in a child process for which a file without read permission
// cannot be read (the superuser becomes `nobody` there): the exit status
// is the body's answer.
bool inChildThatHonoursPermissions(const std::function<bool()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// What a save of the table does with the history: holds the coups in
// history.pending, and only once that commit went through, appends them.
void saveAndCommit(SessionHistory& h, const QString& dir, bool committed = true)
{
    if (!committed)
        return;
    writeBytes(dir + "/" + HistoryFile::kHeldName, h.heldBytes());
    h.write();
}

std::vector<std::pair<int, int>> numbers(const std::vector<HistoryRecord>& records)
{
    std::vector<std::pair<int, int>> out;
    for (const HistoryRecord& r : records)
        out.emplace_back(r.shoe, r.coup);
    return out;
}

class SessionHistoryTest : public HistoryFileTest {
protected:
    // A coup settled now, numbered by the history.
    HistoryRecord play(SessionHistory& h)
    {
        HistoryRecord r = settled(0, 0, kBankerWins, { .banker = 1000 }, 10000);
        h.number(r);
        h.add(r);
        return r;
    }
};
} // namespace

TEST_F(SessionHistoryTest, ACoupReachesTheFileOnlyAfterTheSaveThatHoldsItCommitted)
{
    SessionHistory h(m_dir.path());
    h.recover();
    play(h);
    play(h);
    // Two saves that did not go through (a full disk, a read-only folder):
    // the coups stay held, the file does not move ahead of the table.
    saveAndCommit(h, m_dir.path(), false);
    EXPECT_FALSE(QFile::exists(m_path));
    EXPECT_EQ(h.heldCount(), 2u);
    saveAndCommit(h, m_dir.path());
    EXPECT_EQ(numbers(m_file.read().records), (std::vector<std::pair<int, int>> { { 1, 1 }, { 1, 2 } }));
    EXPECT_FALSE(h.holdsCoups());
    // The held file is one of the table's own: a save's journal may name it.
    EXPECT_TRUE(table::isTableFile(QString::fromLatin1(HistoryFile::kHeldName)));
    // A start after that adds nothing twice.
    SessionHistory again(m_dir.path());
    again.recover();
    EXPECT_EQ(m_file.read().records.size(), 2u);
}

// The history cannot be read when the table starts again: the coups played
// meanwhile keep the numbers that follow the newest coup the table saved,
// and join the file in order once it can be read again.
TEST_F(SessionHistoryTest, CoupsHeldWhileTheHistoryCannotBeReadKeepTheirNumbers)
{
    {
        SessionHistory h(m_dir.path());
        h.recover();
        for (int i = 0; i < 27; ++i) {
            if (i == 3)
                h.setNewShoe(true);
            play(h);
        }
        saveAndCommit(h, m_dir.path());
        play(h); // shoe 2, coup 25: held, then its save committed and appended
        saveAndCommit(h, m_dir.path());
        // The next save (a close without a coup) holds the newest coup only.
        writeBytes(m_dir.filePath(HistoryFile::kHeldName), h.heldBytes());
    }
    ASSERT_EQ(numbers(m_file.read().records).back(), std::make_pair(2, 25));

    ::chmod(QFile::encodeName(m_dir.path()), 0777);
    ::chmod(QFile::encodeName(m_dir.filePath(HistoryFile::kHeldName)), 0666);
    ::chmod(QFile::encodeName(m_path), 0);
    const bool ran = inChildThatHonoursPermissions([this] {
        SessionHistory h(m_dir.path());
        h.recover();
        h.load();
        for (int i = 0; i < 31; ++i) {
            HistoryRecord r = play(h);
            if (r.shoe != 2 || r.coup != 26 + i)
                return false;
            saveAndCommit(h, m_dir.path());
        }
        return h.heldCount() > 31; // the newest saved coup, then the 31
    });
    ASSERT_TRUE(ran);
    ::chmod(QFile::encodeName(m_path), 0644);

    SessionHistory h(m_dir.path());
    h.recover();
    std::vector<std::pair<int, int>> want;
    for (int c = 1; c <= 3; ++c)
        want.emplace_back(1, c);
    for (int c = 1; c <= 56; ++c)
        want.emplace_back(2, c);
    EXPECT_EQ(numbers(m_file.read().records), want);
}

// A link under the history's name sends nothing outside the table: at
// start it is moved aside (as the link it is), and one planted later is
// refused; the coups stay held and keep their numbers.
TEST_F(SessionHistoryTest, NeverWritesThroughALink)
{
    QTemporaryDir outside;
    const QString target = outside.filePath("target");
    writeBytes(target, "not the table's\n");
    {
        SessionHistory h(m_dir.path());
        h.recover();
        play(h);
        saveAndCommit(h, m_dir.path());
    }
    ASSERT_TRUE(QFile::rename(m_path, m_dir.filePath("old.csv")));
    ASSERT_TRUE(QFile::link(target, m_path));

    SessionHistory h(m_dir.path());
    const SessionHistory::Report r = h.recover();
    EXPECT_EQ(r.moved, QStringList { "history.csv" });
    EXPECT_TRUE(QFileInfo(m_dir.filePath("history.csv.not-a-file")).isSymLink());
    EXPECT_EQ(play(h).coup, 2); // numbered on from the coup the table saved
    saveAndCommit(h, m_dir.path());
    EXPECT_FALSE(QFileInfo(m_path).isSymLink());

    // Planted while the table runs.
    ASSERT_TRUE(QFile::remove(m_path));
    ASSERT_TRUE(QFile::link(target, m_path));
    play(h);
    saveAndCommit(h, m_dir.path());
    EXPECT_TRUE(h.holdsCoups());
    EXPECT_EQ(fileBytes(target), "not the table's\n");
}
