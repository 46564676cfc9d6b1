#pragma once
// A table window in a temporary folder, with no pauses and questions answered
// by the test.
#include "table/tablesteps.h"
#include "tform1.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Readable failures: texts as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// The items of a list widget, top first.
inline QStringList items(QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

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
        makeWindow();
    }

    void makeWindow()
    {
        w = std::make_unique<TForm1>();
        w->setDirectory(dir.path());
        w->table().setPauseMs(0);
        w->m_fullScreen = false;
        w->table().rng().seed(12345);
        w->m_ask = [this](const QString& text, QMessageBox::StandardButtons) {
            questions << text;
            return nextAnswer;
        };
        w->m_openUrl = [this](const QString& url) { opened << url; };
        w->show();
    }

    // A widget of the window, by the name the table gives it.
    template <class T = QWidget> T* widget(const char* name) const
    {
        T* found = w->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Lets the events in waiting run: answers, scheduled steps, messages.
    static void drain()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    const table::State& s() const { return w->table().state(); }

    // Puts a shoe in place, next card first.
    void setShoe(const std::vector<int>& codes) { table::TableSteps(w->table()).setShoe(codes); }

    // A file of the table's folder.
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    QTemporaryDir dir;
    std::unique_ptr<TForm1> w;
    QStringList questions;
    QStringList opened;
    QMessageBox::StandardButton nextAnswer = QMessageBox::No;
};
