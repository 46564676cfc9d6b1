#include "textlist.h"

#include "store/listfile.h"

#include <charconv>
#include <optional>

namespace roads {

namespace {
    // An item is 32 bits: two bits say what it is, the rest hold a cell
    // (column + 1 in 20 bits, row + 1 in 10), a number (+ 2^29, 30 bits) or
    // the index of a text. A table of ten thousand coups reaches column
    // 10,000 at most; anything outside these ranges is kept as text.
    constexpr int kTagShift = 30;
    constexpr std::uint32_t kCell = 0, kNumber = 1, kText = 2;
    constexpr std::uint32_t kPayload = (std::uint32_t(1) << kTagShift) - 1;
    constexpr int kColumnMax = (1 << 20) - 2, kRowMax = (1 << 10) - 2;
    constexpr int kNumberBias = 1 << 29;

    bool fitsCell(int column, int row) { return column >= -1 && column <= kColumnMax && row >= -1 && row <= kRowMax; }

    std::uint32_t cell(int column, int row)
    {
        return (kCell << kTagShift) | (std::uint32_t(column + 1) << 10) | std::uint32_t(row + 1);
    }

    // A number exactly as QString::number writes it (no sign but "-", no
    // leading zeros, no blanks).
    std::optional<int> canonicalNumber(QStringView text)
    {
        if (text.isEmpty() || text.size() > 11)
            return std::nullopt;
        char digits[12];
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c > 127)
                return std::nullopt;
            digits[i] = char(c);
        }
        int v = 0;
        const auto [end, ec] = std::from_chars(digits, digits + text.size(), v);
        if (ec != std::errc() || end != digits + text.size())
            return std::nullopt;
        // "-0", "007" and "+7" are other texts than 0 and 7.
        if (QString::number(v) != text)
            return std::nullopt;
        return v;
    }
} // namespace

void TextList::appendNewest(const QString& text)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0) {
        const auto n = canonicalNumber(text);
        if (n && *n >= -kNumberBias && *n < kNumberBias) {
            m_items.push_back((kNumber << kTagShift) | std::uint32_t(*n + kNumberBias));
            return;
        }
    } else {
        const auto c = canonicalNumber(QStringView(text).left(comma));
        const auto r = canonicalNumber(QStringView(text).mid(comma + 1));
        if (c && r && fitsCell(*c, *r)) {
            m_items.push_back(cell(*c, *r));
            return;
        }
    }
    m_items.push_back((kText << kTagShift) | std::uint32_t(m_texts.size()));
    m_texts.push_back(text);
}

QString TextList::textOf(std::uint32_t item) const
{
    const std::uint32_t tag = item >> kTagShift, payload = item & kPayload;
    if (tag == kText)
        return m_texts[payload];
    if (tag == kNumber)
        return QString::number(int(payload) - kNumberBias);
    return QString::number(int(payload >> 10) - 1) + QLatin1Char(',') + QString::number(int(payload & 1023) - 1);
}

QString TextList::at(qsizetype i) const { return textOf(m_items[m_items.size() - 1 - std::size_t(i)]); }

void TextList::prepend(const QString& text) { appendNewest(text); }

void TextList::prependCell(int column, int row)
{
    if (fitsCell(column, row))
        m_items.push_back(cell(column, row));
    else
        appendNewest(QString::number(column) + QLatin1Char(',') + QString::number(row));
}

void TextList::prependNumber(int number) { appendNewest(QString::number(number)); }

void TextList::removeFirst()
{
    if (m_items.empty())
        return;
    // Texts are kept in the order of their items: the newest one is last.
    if (m_items.back() >> kTagShift == kText)
        m_texts.pop_back();
    m_items.pop_back();
}

void TextList::clear()
{
    // Gives the memory back too: an emptied list starts small again.
    std::vector<std::uint32_t>().swap(m_items);
    std::vector<QString>().swap(m_texts);
}

QStringList TextList::toStringList() const
{
    QStringList out;
    out.reserve(size());
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        out << textOf(*it);
    return out;
}

TextList TextList::fromStringList(const QStringList& newestFirst)
{
    TextList l;
    l.m_items.reserve(std::size_t(newestFirst.size()));
    for (auto it = newestFirst.crbegin(); it != newestFirst.crend(); ++it)
        l.appendNewest(*it);
    return l;
}

QByteArray TextList::toLines() const
{
    QByteArray out;
    out.reserve(size() * 8);
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        QString text = textOf(*it);
        // An item cannot hold a line break in this format (as serializeLines).
        if (*it >> kTagShift == kText)
            text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        out += text.toUtf8();
        out += "\r\n";
    }
    return out;
}

TextList TextList::fromLines(const QByteArray& bytes) { return fromStringList(store::parseLines(bytes)); }

} // namespace roads
