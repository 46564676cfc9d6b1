#pragma once
// A road's list of texts, newest first: item 0 is the last one added. The
// lists only grow (nothing but the emptying command shortens them by more
// than one), by up to eight items a coup for as long as a table is played,
// so they hold their items as numbers: a cell ("12,3") or a picture number
// ("18") in 4 bytes instead of a text of its own. Any other text, which only
// a hand-edited file brings, is kept exactly as it was read.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace roads {

class TextList {
public:
    TextList() = default;
    TextList(const QStringList& newestFirst) { *this = fromStringList(newestFirst); }

    qsizetype size() const { return qsizetype(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    // Item i counted from the newest.
    QString at(qsizetype i) const;
    QString first() const { return at(0); }
    // Adds a newest item.
    void prepend(const QString& text);
    void prependCell(int column, int row);
    void prependNumber(int number);
    void removeFirst();
    void clear();

    QStringList toStringList() const;
    operator QStringList() const { return toStringList(); }
    static TextList fromStringList(const QStringList& newestFirst);
    // The list file's bytes (one item a line, CR LF after each) and back.
    QByteArray toLines() const;
    static TextList fromLines(const QByteArray& bytes);

    bool operator==(const TextList& other) const = default;
    bool operator==(const QStringList& other) const { return toStringList() == other; }

private:
    // Oldest first, so that adding the newest item is an append. The two
    // top bits say what an item is: a cell, a number or an index into
    // m_texts (texts that are not written as the table writes numbers).
    std::vector<std::uint32_t> m_items;
    std::vector<QString> m_texts;
    void appendNewest(const QString& text);
    QString textOf(std::uint32_t item) const;
};

} // namespace roads
