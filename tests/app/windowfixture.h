#pragma once
// A table window in a temporary folder, with no pauses and questions answered
// by the test, reached through its driver.
#include "table/tablesteps.h"
#include "window/tablewindow.h"
#include "windowdriver.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Readable failures: texts as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A table saved before, with nothing in it yet: "No" at the start
        // continues it (with nothing saved at all, "No" starts a new game).
        writeFile(path(QStringLiteral("ddeffexg.ini")), QByteArray());
        makeWindow();
    }

    void makeWindow()
    {
        ui.reset();
        w = std::make_unique<TableWindow>();
        w->setDirectory(dir.path());
        w->table().setPauseMs(0);
        w->setFullScreen(false);
        w->table().rng().seed(12345);
        w->setHooks({ .ask =
                          [this](const QString& text, QMessageBox::StandardButtons) {
                              questions << text;
                              return nextAnswer;
                          },
            .openUrl = [this](const QString& url) { opened << url; },
            .exit = {} });
        w->show();
        ui = std::make_unique<WindowDriver>(*w);
    }

    // Lets the events in waiting run: answers, scheduled steps, messages.
    static void drain() { WindowDriver::drain(); }
    const table::State& s() const { return w->table().state(); }
    table::TableSteps steps() { return table::TableSteps(w->table()); }

    // Puts a shoe in place, next card first.
    void setShoe(const std::vector<int>& codes) { steps().setShoe(codes); }

    // A file of the table's folder.
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    QTemporaryDir dir;
    std::unique_ptr<TableWindow> w;
    std::unique_ptr<WindowDriver> ui;
    QStringList questions;
    QStringList opened;
    QMessageBox::StandardButton nextAnswer = QMessageBox::No;
};
