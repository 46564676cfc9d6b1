#include "remote/webfetch.h"
#include "tform1.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_signalPipe[2] = { -1, -1 };

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("baccarat"));
    QFont font(QStringLiteral("NanumGothic"));
    font.setPixelSize(14);
    app.setFont(font);

    // Korean captions on the standard Yes / No / Cancel buttons.
    QTranslator qtKorean;
    if (qtKorean.load(QLocale(QLocale::Korean), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtKorean);

    // One copy of the game a folder: two would interleave their saves. The
    // lock names its holder's process, so one left by a killed copy is stale
    // and taken over; age alone never makes it stale (a table runs for hours).
    QLockFile lock(QCoreApplication::applicationDirPath() + QStringLiteral("/baccarat.lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        const QString dir = QCoreApplication::applicationDirPath();
        if (lock.error() == QLockFile::LockFailedError) {
            std::fprintf(stderr, "baccarat: the table in %s is already open in another copy of the game; leaving\n",
                qPrintable(dir));
            QMessageBox box(QMessageBox::Information, QStringLiteral("Pellam - Baccarat (바카라트레이닝게임)"),
                QStringLiteral("이 폴더의 게임 테이블이 이미 열려 있습니다.\r\n같은 테이블은 한 번에 하나만 열 수 "
                               "있으므로 이 창은 닫힙니다."),
                QMessageBox::Ok);
            box.setTextFormat(Qt::PlainText);
            box.exec();
        } else {
            std::fprintf(stderr, "baccarat: cannot take the lock of the table in %s (%s); leaving\n", qPrintable(dir),
                lock.error() == QLockFile::PermissionError ? "permission denied" : "unknown error");
        }
        return 1;
    }

    // The HTTP library loads on a second core while the window is built; the
    // configuration fetch at the end of FormCreate finds it ready.
    remote::preloadFetch();

    TForm1 Form1;
    Form1.setDirectory(QCoreApplication::applicationDirPath());
    Form1.m_formShowOnShow = true;
    // A signal ends the process at once, after the table is saved; the lock
    // goes first so that the next start finds the folder free.
    Form1.m_exit = [&lock](int code) {
        lock.unlock();
        std::fflush(stderr);
        ::_exit(code);
    };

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
            Form1.sessionEnd();
        });
        struct sigaction sa = {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
        sigaction(SIGHUP, &sa, nullptr);
    }
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &Form1, [&](QSessionManager&) { Form1.sessionEnd(); });

    Form1.FormCreate(&Form1);
    Form1.show();
    return app.exec();
}
