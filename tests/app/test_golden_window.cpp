// The golden game: a seeded, scripted table played from a new game through
// two shoes and into a third: stakes on all seven areas, a cancel, recharges,
// the scoreboard commands of every hotkey, a close refused in the betting
// phase and in the middle of a deal, a close accepted in the middle of a
// deal and the game continued in a new window, a clearing of the table, a
// change of the betting time, the cut and start by hand and automatically,
// the table's keys (chips, stakes, a take-back, a repeated bet, the sounds)
// and a change of the pace of the deal.
// Everything the game leaves behind (each saved file byte for byte, the
// session history, the status text, the bankroll and the stakes after every
// tick, every question and every line on stderr) must stay exactly as
// recorded in tests/app/golden.
//
// GOLDEN_WRITE=1 writes the recording afresh instead of comparing.
#include "windowfixture.h"

#include "store/transaction.h"
#include "window/globalkeys.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {
const QString kGoldenDir = QStringLiteral(SOURCE_DIR "/tests/app/golden");

QString oneLine(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

class GoldenGame {
public:
    QTemporaryDir dir;
    std::unique_ptr<TableWindow> w;
    std::unique_ptr<WindowDriver> ui;
    QStringList ticks; // one line a tick: what the table shows after it
    QStringList questions;
    QList<QMessageBox::StandardButton> answers;
    QDateTime clock = QDateTime::fromString(QStringLiteral("2026-12-16T09:00:00+09:00"), Qt::ISODate);
    int tick = 0;
    int phase = 0; // betting phases opened so far
    int shoes = 0; // cut dialogs seen
    bool staked = false;
    bool closedThisPhase = false;

    void open(QMessageBox::StandardButton startAnswer)
    {
        ui.reset();
        w = std::make_unique<TableWindow>();
        w->setDirectory(dir.path());
        table::Table& t = w->table();
        t.setPauseMs(0);
        w->setFullScreen(false);
        t.rng().seed(20261216 + questions.size());
        t.setClock([this] {
            clock = clock.addSecs(37);
            return clock;
        });
        w->setHooks({ .ask =
                          [this](const QString& text, QMessageBox::StandardButtons) {
                              questions << oneLine(text);
                              return answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst();
                          },
            .openUrl = [this](const QString& url) { questions << QStringLiteral("open link ") + url; },
            .exit = [this](int code) { questions << QStringLiteral("exit %1").arg(code); } });
        w->show();
        w->resize(1479, 958);
        ui = std::make_unique<WindowDriver>(*w);
        w->fetchConfiguration();
        answers << startAnswer;
        w->startSession();
        drain();
    }

    void drain() { WindowDriver::drain(); }

    void closeWith(QMessageBox::StandardButton answer)
    {
        answers << answer;
        w->close();
        drain();
    }

    const table::State& s() const { return w->table().state(); }

    void logTick()
    {
        QStringList stakes;
        for (int stake : s().money.stakes().byArea())
            stakes << QString::number(stake);
        ticks << QStringLiteral("%1 countdown=%2 marker=%3 bet=%4 run=%5 cut=%6 burn=%7 bankroll=%8 stakes=%9 | %10")
                     .arg(tick)
                     .arg(s().round.countdown)
                     .arg(int(s().round.marker))
                     .arg(s().round.bettingOpen)
                     .arg(s().round.running)
                     .arg(s().shoe.cutOpen)
                     .arg(s().shoe.burnOpen)
                     .arg(s().money.bankroll())
                     .arg(stakes.join(QLatin1Char(',')))
                     .arg(oneLine(s().round.status));
    }

    // The table's two seconds: 자동커팅 and 자동시작, then the round loop.
    void second()
    {
        ++tick;
        w->table().autoTick();
        w->table().tick();
        drain();
        logTick();
    }

    // What the player does at the start of betting phase k.
    void bet(int k)
    {
        if (s().money.bankroll() < 7000000)
            ui->click(Control::Recharge);
        ui->click(controls::chip(k % 4));
        for (Control area : { Control::PlayerArea, Control::BankerArea, Control::TieArea, Control::Super6Area,
                 Control::PlayerPairArea, Control::BankerPairArea, Control::PictureArea, Control::PictureArea })
            ui->click(area);
        if (k % 7 == 3) {
            ui->click(Control::Cancel);
            ui->click(Control::Chip10000);
            ui->click(Control::PlayerArea);
            ui->click(Control::BankerArea);
            ui->click(Control::BankerArea);
        }
        // The scoreboard commands of the global keys, with the stakes on the table.
        GlobalKeys& keys = w->globalKeys();
        if (k == 4) {
            for (int key : { 1, 2, 3, 4, 5 }) // Ctrl+F1 … Ctrl+F5
                keys.pressed(key);
        }
        if (k == 6)
            keys.pressed(6); // Ctrl+F6
        if (k == 7)
            keys.pressed(5); // Ctrl+F5 on an empty game record
        if (k == 9)
            keys.pressed(8); // Ctrl+F8
        // The keys of the table: a chip and stakes (over the limit at k = 11,
        // within it at k = 21), the last chips taken back.
        if (k == 11 || k == 21) {
            for (Qt::Key key : { k == 11 ? Qt::Key_2 : Qt::Key_3, Qt::Key_P, Qt::Key_B, Qt::Key_B, Qt::Key_Backspace,
                     Qt::Key_T, Qt::Key_C })
                ui->key(key);
            ui->key(Qt::Key_Z, Qt::ControlModifier);
        }
        // Every stake taken back, then the last coup's stakes again (Enter).
        if (k == 8 || k == 23) {
            ui->key(Qt::Key_Escape);
            ui->key(Qt::Key_Return);
        }
        // The sounds off and on again, and the pace of the deal changed: both
        // kept in the preferences.
        if (k == 10)
            ui->key(Qt::Key_M);
        if (k == 12) {
            ui->key(Qt::Key_M);
            w->table().setDealSpeed(table::DealSpeed::Fast);
            w->table().setPauseMs(0);
        }
        if (k == 16)
            ui->find<QSpinBox>(Control::BettingTime)->setValue(20);
        if (k == 30)
            ui->find<QSpinBox>(Control::BettingTime)->setValue(15);
    }

    void play()
    {
        store::Transaction::setSyncToDisk(false);
        answers.clear();
        open(QMessageBox::Yes);
        while (shoes < 3 || phase < 170) {
            ASSERT_LT(tick, 12000) << "the game did not get this far";
            if (s().shoe.cutOpen && !s().shoe.burnOpen) {
                // A cut dialog: by hand in the first shoe, on its own after.
                ++shoes;
                if (shoes == 1) {
                    ui->click(Control::CutConfirm);
                    ui->click(Control::StartGame);
                } else {
                    w->table().setAutoCut(true);
                    w->table().setAutoStart(true);
                }
                while (s().shoe.cutOpen || s().shoe.burnOpen) {
                    second();
                    ASSERT_LT(tick, 12000);
                }
                continue;
            }
            if (s().round.bettingOpen && !staked && s().round.running) {
                staked = true;
                closedThisPhase = false;
                bet(phase++);
                if (phase == 6) {
                    closeWith(QMessageBox::Cancel); // refused while betting
                }
            }
            if (!s().round.bettingOpen)
                staked = false;
            second();
            const int count = s().round.countdown;
            if (!s().round.bettingOpen && !closedThisPhase) {
                if (phase == 3 && count == 10) {
                    closedThisPhase = true;
                    closeWith(QMessageBox::Cancel); // refused in the middle of a deal: the coup is settled
                } else if (phase == 13 && count == 12) {
                    closedThisPhase = true;
                    closeWith(QMessageBox::Yes); // accepted in the middle of a deal
                    ui.reset();
                    w.reset();
                    open(QMessageBox::No); // and continued
                }
            }
        }
        closeWith(QMessageBox::Yes);
        ui.reset();
        w.reset();
        store::Transaction::setSyncToDisk(true);
    }
};

QByteArray digest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(32);
}

// Every file the game left, as text (text files in full, pictures by size and digest).
QByteArray filesReport(const QString& dir)
{
    QByteArray out;
    for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QByteArray bytes = readFile(f.filePath());
        out += "== " + f.fileName().toUtf8() + " (" + QByteArray::number(bytes.size()) + " bytes, " + digest(bytes)
            + ")\n";
        if (!f.fileName().endsWith(QLatin1String(".bmp")))
            out += bytes + (bytes.endsWith('\n') || bytes.isEmpty() ? "" : "\n");
    }
    return out;
}

void compareOrWrite(const QString& name, const QByteArray& actual)
{
    const QString path = kGoldenDir + QLatin1Char('/') + name;
    if (qEnvironmentVariableIsSet("GOLDEN_WRITE")) {
        QDir().mkpath(kGoldenDir);
        writeFile(path, actual);
        return;
    }
    const QByteArray expected = readFile(path);
    ASSERT_FALSE(expected.isEmpty()) << "no recording " << path.toStdString();
    if (expected == actual)
        return;
    // The first line that differs, to start from.
    const QList<QByteArray> a = actual.split('\n'), e = expected.split('\n');
    for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i) {
        if (a.value(i) != e.value(i)) {
            ADD_FAILURE() << name.toStdString() << " differs at line " << i + 1
                          << "\n  recorded: " << e.value(i).toStdString()
                          << "\n  now:      " << a.value(i).toStdString();
            return;
        }
    }
}
} // namespace

TEST(Golden, TheScriptedGameLeavesExactlyWhatItAlwaysLeft)
{
    GoldenGame game;
    testing::internal::CaptureStderr();
    game.play();
    QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
    err.replace(game.dir.path(), QStringLiteral("<dir>"));
    QStringList errLines;
    for (const QString& line : err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        // The platform's notes and whether this machine has a sound card are
        // not the game's.
        if (!line.startsWith(QLatin1String("This plugin does not support"))
            && !line.startsWith(QLatin1String("baccarat.sound")))
            errLines << line;
    compareOrWrite(QStringLiteral("files.txt"), filesReport(game.dir.path()));
    compareOrWrite(QStringLiteral("ticks.txt"), game.ticks.join(QLatin1Char('\n')).toUtf8() + '\n');
    compareOrWrite(QStringLiteral("questions.txt"), game.questions.join(QLatin1Char('\n')).toUtf8() + '\n');
    compareOrWrite(QStringLiteral("stderr.txt"), errLines.join(QLatin1Char('\n')).toUtf8() + '\n');
}
