// One coup with a stake on all seven areas, played while something else
// lands in one of its yields (the deal, the settlement, the saves): a close
// answered Cancel or Yes, a signal, an extra round-loop tick, a hotkey
// result, a chip click, the cancel-stakes click. Every yield point is tried
// with every landing. Whatever lands where, the coup is settled at most
// once, no money appears or vanishes, and the saved files restore the table
// as it was when it was last saved, with pictures matching their lists.
#include "windowfixture.h"

#include "roads/cursor.h"

#include <QDir>
#include <QTest>

namespace {
enum class Landing { CloseCancel, CloseYes, Signal, ExtraTick, Hotkey, ChipClick, Refund };
const char* name(Landing l)
{
    const char* names[] = { "close-cancel", "close-yes", "signal", "extra-tick", "hotkey", "chip-click", "refund" };
    return names[int(l)];
}

#ifdef BACCARAT_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr int kStart = 1000000;
constexpr int kChip = 10000;
// Player 3♣ 3♦ (6, a pair) stands; banker K♣ K♦ (0, a pair) draws the Q♥
// (a picture) and stays on 0. Player wins 6 to 0. Returns on 10,000 a
// area: Player 20,000, Player Pair 120,000, Banker Pair 120,000, Picture
// 90,000; Banker, Tie and Super 6 lose. 350,000 back on 70,000 staked.
const std::vector<int> kShoe
    = { 13, 103, 23, 203, 302, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24, 25, 26, 27, 28, 29, 31, 32, 33 };
constexpr int kNet = 350000 - 70000;

struct Table {
    qint64 money = 0; // bankroll plus stakes
    QStringList game, cash, wins, mainbox, mainbox2, shoe;
    int column = 0, row = 0, count = 0;

    static Table of(const TForm1& w)
    {
        return { qint64(w.mycash) + w.stakes().total(), items(w.gameListBox), items(w.mycashListBox),
            items(w.winListbox), w.m_big.mainbox, w.m_bead.mainbox2, w.ListBox3, w.m_big.cursor.column,
            w.m_big.cursor.row, w.m_big.cursor.count };
    }
    bool operator==(const Table&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Table& t)
{
    return o << "money " << t.money << " game [" << t.game.join(',').toStdString() << "] cash ["
             << t.cash.join(',').toStdString() << "] mainbox [" << t.mainbox.join(' ').toStdString() << "] shoe "
             << t.shoe.size() << " cursor " << t.column << ',' << t.row << '/' << t.count;
}

void copyFolder(const QString& from, const QString& to)
{
    for (const QString& f : QDir(from).entryList(QDir::Files))
        QFile::copy(from + '/' + f, to + '/' + f);
}

// The cells of a grid that show a mark, read from its picture.
QSet<QString> paintedCells(const RoadGrid* g)
{
    QSet<QString> cells;
    const QImage img = g->snapshot();
    for (int c = 0; c < g->columns(); ++c)
        for (int r = 0; r < g->rows(); ++r) {
            const QRect rect = g->cellRect(c, r);
            if (rect.right() >= img.width() - 1)
                continue;
            const QColor px = img.pixelColor(rect.center());
            if (px.red() < 230 || px.green() < 230 || px.blue() < 230)
                cells << roads::cellText(c, r);
        }
    return cells;
}

QSet<QString> visibleCells(const QStringList& list, const RoadGrid* g)
{
    QSet<QString> cells;
    const int width = g->snapshot().width();
    for (const QString& item : list)
        if (const auto cell = roads::parseCell(item)) {
            const QRect r = g->cellRect(cell->first, cell->second);
            if (!r.isEmpty() && r.right() < width - 1)
                cells << item;
        }
    return cells;
}
} // namespace

class InterleavingTest : public WindowTest {
protected:
    // A table in betting with the start bankroll saved and 10,000 on each
    // of the seven areas.
    void prepare()
    {
        makeWindow();
        runDir = std::make_unique<QTemporaryDir>();
        w->setDirectory(runDir->path());
        w->MY_ID1 = 0xB001; // Ctrl+F1, as registered on a desktop with global keys
        nextAnswer = QMessageBox::No;
        w->FormShow(w.get());
        w->setMycash(kStart);
        w->SpeedButton5Click();
        setShoe(kShoe);
        w->savefClick();
        w->save_picClick();
        for (QWidget* area : { w->Panel30, w->Panel29, w->Panel34, w->Panel32, w->Panel38, w->Panel36, w->Panel56 })
            QTest::mouseClick(area, Qt::LeftButton);
        ASSERT_EQ(w->stakes().total(), 7 * kChip);
        w->activateWindow();
        exited = false;
        closedYes = false;
        yields = 0;
        exitFolder = std::make_unique<QTemporaryDir>();
        w->m_exit = [this](int) {
            exited = true;
            atEnd = Table::of(*w);
            copyFolder(runDir->path(), exitFolder->path());
        };
        w->m_ask = [this](const QString& text, QMessageBox::StandardButtons) {
            questions << text;
            if (nextAnswer == QMessageBox::Yes && text == QStringLiteral("게임을 종료하시겠습니까?")) {
                closedYes = true;
                atEnd = Table::of(*w);
            }
            return nextAnswer;
        };
    }

    void land(Landing l)
    {
        switch (l) {
        case Landing::CloseCancel:
            nextAnswer = QMessageBox::Cancel;
            w->close();
            break;
        case Landing::CloseYes:
            nextAnswer = QMessageBox::Yes;
            w->close();
            break;
        case Landing::Signal:
            w->sessionEnd();
            break;
        case Landing::ExtraTick:
            w->Timer1Timer();
            break;
        case Landing::Hotkey:
            w->HotKeyPressed(w->MY_ID1);
            break;
        case Landing::ChipClick:
            QTest::mouseClick(w->Panel29, Qt::LeftButton);
            break;
        case Landing::Refund:
            QTest::mouseClick(w->zero_betting, Qt::LeftButton);
            break;
        }
    }

    // Ticks until betting has closed and opened again, or the game ended.
    void playCoup(int landAt, Landing l)
    {
        w->m_onYield = [this, landAt, l] {
            if (++yields == landAt)
                land(l);
        };
        bool dealing = false;
        for (int tick = 0; tick < 60 && !exited && !closedYes; ++tick) {
            w->Timer1Timer();
            QCoreApplication::processEvents();
            dealing = dealing || !w->Panel2->isEnabled();
            if (dealing && w->Panel2->isEnabled())
                break;
        }
        w->m_onYield = nullptr;
    }

    // The game's folder, and the folder as the process left it at exit.
    std::unique_ptr<QTemporaryDir> runDir, exitFolder;
    bool exited = false, closedYes = false;
    int yields = 0;
    Table atEnd;
};

TEST_F(InterleavingTest, ACoupIsSettledOnceWhateverLandsInItsYields)
{
    // Hundreds of coups with their saves: the disk need not be waited for.
    store::Transaction::setSyncToDisk(false);
    // Count the yield points of a coup left alone, and check the coup itself.
    prepare();
    playCoup(-1, Landing::ExtraTick);
    const int points = yields;
    ASSERT_GT(points, 40);
    const Table quiet = Table::of(*w);
    ASSERT_EQ(quiet.money, kStart + kNet) << quiet;
    ASSERT_EQ(quiet.game, QStringList { "P" });
    ASSERT_EQ(quiet.cash, QStringList { "1,280,000(280,000)" });

    int runs = 0, settledWithStakes = 0, refunded = 0, deferred = 0;
    for (const Landing l : { Landing::CloseCancel, Landing::CloseYes, Landing::Signal, Landing::ExtraTick,
             Landing::Hotkey, Landing::ChipClick, Landing::Refund }) {
        // Under the sanitizers, which make every window many times slower,
        // each landing takes every fifth yield point, the landings shifted
        // against each other so that together they still meet every point.
        const int stride = kSanitized ? 5 : 1;
        for (int at = 1 + (kSanitized ? int(l) % stride : 0); at <= points; at += stride) {
            SCOPED_TRACE(testing::Message() << name(l) << " at yield " << at << " of " << points);
            prepare();
            playCoup(at, l);
            ++runs;
            const bool ended = exited || closedYes;
            const Table live = ended ? atEnd : Table::of(*w);

            // The coup is on the records once, or (its stakes handed back
            // before it was dealt, and the game left then) not at all.
            ASSERT_LE(live.game.size(), 1) << live;
            ASSERT_EQ(live.cash.size(), live.game.size()) << live;
            const int hotkeyEntries = l == Landing::Hotkey ? 1 : 0;
            ASSERT_EQ(live.mainbox.size(), live.game.size() + hotkeyEntries) << live;
            if (!ended) {
                ASSERT_EQ(live.game.size(), 1) << live;
            }

            // Money: the stakes were settled against this coup, or handed back.
            if (live.money == kStart + kNet) {
                ++settledWithStakes;
                ASSERT_EQ(live.cash, QStringList { "1,280,000(280,000)" });
            } else {
                ASSERT_EQ(live.money, kStart) << live;
                ++refunded;
                if (!live.cash.isEmpty()) {
                    ASSERT_EQ(live.cash, QStringList { "1,000,000(0)" });
                }
            }

            // The saved files give back the table as it was at its last save.
            QTemporaryDir restoreDir;
            copyFolder(exited ? exitFolder->path() : runDir->path(), restoreDir.path());
            TForm1 r;
            r.setDirectory(restoreDir.path());
            r.m_pauseMs = 0;
            r.m_fullScreen = false;
            r.m_ask = [](const QString&, QMessageBox::StandardButtons) { return QMessageBox::No; };
            r.show();
            r.openfClick();
            const Table restored = Table::of(r);
            if (ended) {
                EXPECT_EQ(restored, atEnd);
            } else {
                // A hotkey result that waited for the settlement's save came
                // after it and is not saved yet.
                Table expected = live;
                if (restored.mainbox.size() + 1 == live.mainbox.size()) {
                    ++deferred;
                    expected.mainbox.removeFirst();
                    expected.mainbox2.removeFirst();
                    expected.column = restored.column;
                    expected.row = restored.row;
                    expected.count = restored.count;
                }
                EXPECT_EQ(restored, expected);
            }
            EXPECT_EQ(paintedCells(r.DrawGrid1), visibleCells(restored.mainbox, r.DrawGrid1));
            EXPECT_EQ(paintedCells(r.DrawGrid2), visibleCells(restored.mainbox2, r.DrawGrid2));
            if (testing::Test::HasFailure())
                return;
        }
    }
    // Both outcomes were met, and hotkeys that waited for a save.
    EXPECT_GE(runs, 7 * points / (kSanitized ? 6 : 1));
    EXPECT_GT(settledWithStakes, 0);
    EXPECT_GT(refunded, 0);
    EXPECT_GT(deferred, 0);
    store::Transaction::setSyncToDisk(true);
}
