#include "remote/webfetch.h"
#include "store/folderlock.h"
#include "store/tableplace.h"
#include "window/tablewindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QStandardPaths>
#include <QFont>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

// The program's start: the folder, its lock, the signals.
Q_LOGGING_CATEGORY(lcStart, "baccarat.start")

namespace {
int g_signalPipe[2] = { -1, -1 };

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}
} // namespace

// What the command line asks for: a table's folder (empty for the usual
// one), or an answer and the status to leave with.
struct CommandLine {
    QString table;
    std::optional<int> leave;
};

CommandLine readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A punto banco (baccarat) practice table with play money.\n\n"
                       "A copy run from a folder of its own keeps its table in that folder; an installed copy keeps "
                       "each user's table in the user's data folder (~/.local/share/baccarat) and reads config.ini "
                       "from ~/.config/baccarat, then /etc/xdg/baccarat. The game says on standard error which "
                       "folder it uses."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption table(QStringLiteral("table"),
        QStringLiteral("Play the table kept in DIR (made when missing), with the config.ini there (an installed "
                       "copy without one there reads the usual one)."),
        QStringLiteral("DIR"));
    parser.addOption(table);
    auto fail = [](const QString& why) {
        std::fprintf(stderr, "baccarat: %s\n", why.toLocal8Bit().constData());
        return CommandLine { {}, 2 };
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(help)) {
        const QString text
            = parser.helpText() + QStringLiteral("\nExamples:\n  baccarat\n  baccarat --table ~/tables/second\n");
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return { {}, 0 };
    }
    if (parser.isSet(version)) {
        std::printf("baccarat %s\n", BACCARAT_VERSION);
        return { {}, 0 };
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument \"%1\"; baccarat --help lists the options")
                        .arg(parser.positionalArguments().first()));
    if (parser.isSet(table) && parser.value(table).isEmpty())
        return fail(QStringLiteral("--table needs a folder"));
    return { parser.value(table), std::nullopt };
}

// --help and --version answer without reaching the window system, so they
// work where there is no display.
bool asksForHelpOrVersion(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
        for (const char* option : { "-h", "-?", "--help", "--help-all", "-v", "--version" })
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

// The lock of the folder could not be taken: says why, on stderr and in a
// message, and leaves with status 1 once the message is answered.
int refuseToStart(QApplication& app, const QString& dir, const store::FolderLock::Result& taken)
{
    using Outcome = store::FolderLock::Outcome;
    QString text;
    switch (taken.outcome) {
    case Outcome::HeldByAnother:
        qCWarning(lcStart, "the table in %s is already open in another copy of the game; leaving", qPrintable(dir));
        text = QStringLiteral("이 폴더의 게임 테이블이 이미 열려 있습니다.\r\n같은 테이블은 한 번에 하나만 열 수 "
                              "있으므로 이 창은 닫힙니다.");
        break;
    case Outcome::FolderNotWritable: {
        qCWarning(lcStart, "cannot write in %s (%s); the table cannot be kept there; leaving", qPrintable(dir),
            qPrintable(taken.detail));
        const QString why = taken.error == EROFS             ? QStringLiteral("읽기 전용입니다")
            : taken.error == ENOSPC || taken.error == EDQUOT ? QStringLiteral("디스크 공간이 없습니다")
            : taken.error == EACCES || taken.error == EPERM  ? QStringLiteral("쓰기 권한이 없습니다")
                                                             : taken.detail;
        text = QStringLiteral("이 폴더에 파일을 쓸 수 없습니다 (%1).\r\n게임 테이블을 저장할 수 없으므로 이 창은 "
                              "닫힙니다.\r\n%2")
                   .arg(why, QDir::toNativeSeparators(dir));
        break;
    }
    case Outcome::Taken:
    case Outcome::Failed:
        qCWarning(lcStart, "cannot take the lock of the table in %s (%s); leaving", qPrintable(dir),
            qPrintable(taken.detail));
        text = QStringLiteral("이 폴더의 게임 테이블을 잠글 수 없습니다 (%1).\r\n이 창은 닫힙니다.\r\n%2")
                   .arg(taken.detail, QDir::toNativeSeparators(dir));
        break;
    }
    // Shown without waiting in a loop of its own: the answer ends the run.
    auto* box = new QMessageBox(
        QMessageBox::Information, QStringLiteral("Pellam - Baccarat (바카라트레이닝게임)"), text, QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, &app, [] { QCoreApplication::exit(1); });
    box->open();
    app.exec();
    return 1;
}

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("baccarat"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BACCARAT_VERSION));
    if (asksForHelpOrVersion(argc, argv)) {
        // An answer, or a mistake in the line; anything else (--table
        // --help names a folder "--help") starts the game as it would.
        const QCoreApplication app(argc, argv);
        if (const std::optional<int> leave = readCommandLine(app.arguments()).leave)
            return *leave;
    }
    QApplication app(argc, argv);
    // Qt's own options (-platform …) are taken out by now.
    const CommandLine command = readCommandLine(app.arguments());
    if (command.leave)
        return *command.leave;
    // The desktop pairs the window with the menu's entry (its name and icon).
    QGuiApplication::setDesktopFileName(QStringLiteral(BACCARAT_APP_ID));
    QIcon icon;
    // Each size drawn for it (16.png … 256.png).
    for (const QString& png : QDir(QStringLiteral(":/icons")).entryList()) {
        const int size = QFileInfo(png).baseName().toInt();
        icon.addFile(QStringLiteral(":/icons/") + png, QSize(size, size));
    }
    app.setWindowIcon(icon);
    QFont font(QStringLiteral("NanumGothic"));
    font.setPixelSize(14);
    app.setFont(font);

    // Korean captions on the standard Yes / No / Cancel buttons.
    QTranslator qtKorean;
    if (qtKorean.load(QLocale(QLocale::Korean), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtKorean);

    const store::TablePlace place = store::choosePlace({
        .exeFolder = QCoreApplication::applicationDirPath(),
        .installed
        = store::isInstalledCopy(QCoreApplication::applicationDirPath(), QStringLiteral(BACCARAT_ENTRY_FROM_BIN)),
        .userDataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        .configFolders = QStandardPaths::standardLocations(QStandardPaths::AppConfigLocation),
        .given = command.table,
    });
    const QString dir = place.folder;
    if (place.reason != store::TablePlace::Reason::OwnFolder) {
        if (const core::Result<void> made = store::prepareFolder(dir); !made) {
            // A folder named on the command line is a mistake in it; the
            // user's data folder is the place this copy must have.
            if (place.reason == store::TablePlace::Reason::Given) {
                std::fprintf(stderr, "baccarat: --table: %s\n", made.error().toLocal8Bit().constData());
                return 2;
            }
            return refuseToStart(app, dir, { store::FolderLock::Outcome::FolderNotWritable, made.error(), 0, {} });
        }
    }
    qCInfo(lcStart).noquote() << place.describe();

    // One copy of the game a folder: two would interleave their saves.
    store::FolderLock lock(dir);
    const store::FolderLock::Result taken = lock.take();
    if (taken.outcome != store::FolderLock::Outcome::Taken) {
        for (const QString& line : taken.movedAside)
            qCWarning(lcStart).noquote() << line;
        return refuseToStart(app, dir, taken);
    }
    if (!taken.detail.isEmpty())
        qCWarning(lcStart).noquote() << taken.detail;

    // The HTTP library loads on a second core while the window is built; the
    // configuration fetch that begin() starts finds it ready.
    remote::preloadFetch();

    TableWindow window;
    window.setDirectory(dir, place.configOutside ? place.configFile : QString());
    // Said on stderr and to the player by the table, once each.
    for (const QString& line : taken.movedAside)
        window.table().reportMovedAside(line);
    // A signal ends the process at once, after the table is saved; the lock
    // goes first so that the next start finds the folder free.
    window.setHooks({ .ask = {}, .openUrl = {}, .exit = [&lock](int code) {
                         lock.release();
                         std::fflush(stderr);
                         ::_exit(code);
                     } });

    // SIGTERM, SIGINT, SIGHUP and the end of the desktop session close the
    // table the way the exit button does, without its question: pictures
    // saved, the open coup settled or refunded, the table saved, status 0.
    // The signal handler only writes a byte; the window does the work in
    // the event loop, after any settlement or save under way.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
        auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [&]() {
            char c;
            [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &c, 1);
            window.endSession();
        });
        struct sigaction sa = {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
        sigaction(SIGHUP, &sa, nullptr);
    }
    QObject::connect(
        &app, &QGuiApplication::commitDataRequest, &window, [&](QSessionManager&) { window.endSession(); });

    // The configuration is fetched while the event loop runs; the window
    // shows itself once it is applied.
    window.begin();
    return app.exec();
}
