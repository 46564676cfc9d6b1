#pragma once
// A table without a window: a blank canvas, steps that run only when the
// test says so, files in a temporary folder and questions answered by the
// test.
#include "table/tablesteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

// Readable failures: texts as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']';
}

// The scheduled steps of the animations, run in time order when asked.
class ManualScheduler : public table::Scheduler {
public:
    void after(int ms, std::function<void()> step) override { m_steps.emplace(m_now + ms, std::move(step)); }
    bool idle() const { return m_steps.empty(); }
    qint64 nextDue() const { return m_steps.empty() ? m_now : m_steps.begin()->first; }
    std::size_t pending() const { return m_steps.size(); }
    // Runs the next step; false when there is none.
    bool runNext()
    {
        if (m_steps.empty())
            return false;
        auto it = m_steps.begin();
        m_now = std::max(m_now, it->first);
        const std::function<void()> step = std::move(it->second);
        m_steps.erase(it);
        step();
        return true;
    }
    void runAll()
    {
        while (runNext()) { }
    }
    // Lets `ms` milliseconds pass, running the steps that fall due.
    void advance(qint64 ms)
    {
        const qint64 until = m_now + ms;
        while (!m_steps.empty() && m_steps.begin()->first <= until)
            runNext();
        m_now = until;
    }
    qint64 now() const { return m_now; }
    // The steps of a table that is gone go with it.
    void clear() { m_steps.clear(); }

private:
    qint64 m_now = 0;
    std::multimap<qint64, std::function<void()>> m_steps;
};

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

// Tests that save the table thousands of times keep its folder in memory
// where the machine has a memory file system.
inline QString tableFolderTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    return shm.isDir() && shm.isWritable() ? QStringLiteral("/dev/shm/baccarat-test-XXXXXX") : QString();
}

// A table whose steps the test drives itself.
class TestTable : public table::Table, public table::TableSteps {
public:
    TestTable(table::Canvas& canvas, table::Scheduler& scheduler)
        : Table(canvas, scheduler)
        , TableSteps(static_cast<table::Table&>(*this))
    {
    }
    using TableSteps::animateDeal;
    using TableSteps::buildShoe;
    using TableSteps::burn;
    using TableSteps::clearCards;
    using TableSteps::deal;
    using TableSteps::redraw;
    using TableSteps::refill;
    using TableSteps::reset;
    using TableSteps::restore;
    using TableSteps::restoreCursors;
    using TableSteps::save;
    using TableSteps::saveCursors;
    using TableSteps::savePictures;
    using TableSteps::setShoe;
    using TableSteps::settle;
    using TableSteps::showBankerThird;
    using TableSteps::showOpeningFaces;
    using TableSteps::showPlayerThird;
    using TableSteps::stepBeadPlate;
    using TableSteps::stepDerivedRoad;
};

class TableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        makeTable();
    }

    // A new table in an empty folder.
    void freshTable()
    {
        t.reset();
        scheduler.clear();
        dir.remove();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        makeTable();
    }

    // A new table on the same folder (a restart).
    void makeTable()
    {
        t.reset();
        scheduler.clear();
        t = std::make_unique<TestTable>(canvas, scheduler);
        t->setPauseMs(0);
        t->rng().seed(12345);
        QObject::connect(t.get(), &table::Table::questionAsked, [this](table::Question q, const QString& text) {
            questions << text;
            lastQuestion = q;
        });
        QObject::connect(t.get(), &table::Table::told, [this](const QString& text) { told << text; });
        QObject::connect(t.get(), &table::Table::linkOpened, [this](const QString& url) { opened << url; });
        t->openFolder(dir.path());
    }

    const table::State& s() const { return t->state(); }
    // Puts a shoe in place, next card first.
    void setShoe(const std::vector<int>& codes) { t->setShoe(codes); }
    // A file of the table's folder.
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    QTemporaryDir dir { tableFolderTemplate() };
    table::BlankCanvas canvas;
    ManualScheduler scheduler;
    std::unique_ptr<TestTable> t;
    QStringList questions, told, opened;
    std::optional<table::Question> lastQuestion;
};
