/*
 * Reads INI bytes into sections of keys, looks up and changes values, and writes the result back.
 * Parsing and the setters share findOrAdd and Section::set, so a repeated section merges into the
 * first one, and a repeated key keeps its first place and spelling but takes the last value. The
 * hashes map case-folded names to positions in the vectors, which stay valid because entries are
 * only appended. Comments and blank lines are dropped on reading, so serialize does not bring them
 * back.
 */
#include "inifile.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>

#include <filesystem>

#include <limits>

namespace store {

namespace {
    QList<QByteArray> splitLines(const QByteArray& bytes)
    {
        QList<QByteArray> lines;
        qsizetype start = 0;
        const qsizetype n = bytes.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char c = bytes[i];
            if (c == '\r' || c == '\n') {
                lines.append(bytes.mid(start, i - start));
                // CR LF counts as one break; without this skip each such line would be followed by
                // an empty one.
                if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
                    ++i;
                start = i + 1;
            }
        }
        // Keeps a last line that has no line end.
        if (start < n)
            lines.append(bytes.mid(start));
        return lines;
    }
} // namespace

std::optional<int> parseInt32(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        // isDigit also accepts digits of other scripts, so the code limit keeps this to 0 to 9.
        if (c.isDigit() && c.unicode() < 128)
            continue;
        if (i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+')) && t.size() > 1)
            continue;
        return std::nullopt;
    }
    bool ok = false;
    // Read as 64 bits so that 2147483648 converts and then fails the range test; still longer
    // numbers clear ok.
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(v);
}

IniFile IniFile::parse(const QByteArray& raw)
{
    IniFile ini;
    QByteArray bytes = raw;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Points into m_sections, which may move when a section is added; the same assignment that
    // adds one renews the pointer.
    Section* current = nullptr;
    for (const QByteArray& lineBytes : splitLines(bytes)) {
        const QString line = QString::fromUtf8(lineBytes);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            current = &ini.findOrAdd(trimmed.mid(1, trimmed.size() - 2).trimmed());
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Drops keys that come before the first section header, and lines that start with "=".
        if (!current || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // The value keeps its blanks: "a = b" stores key "a" with value " b".
        if (!key.isEmpty())
            current->set(key, line.mid(eq + 1));
    }
    return ini;
}

QByteArray IniFile::serialize() const
{
    QByteArray out;
    for (const Section& s : m_sections) {
        out += '[' + s.name.toUtf8() + "]\r\n";
        for (const auto& e : s.entries)
            out += e.first.toUtf8() + '=' + e.second.toUtf8() + "\r\n";
    }
    return out;
}

namespace {
    QString folded(const QString& name) { return name.toCaseFolded(); }
} // namespace

void IniFile::Section::set(const QString& key, const QString& value)
{
    const QString k = folded(key);
    const auto it = index.constFind(k);
    if (it != index.cend()) {
        entries[*it].second = value;
        return;
    }
    index.insert(k, entries.size());
    entries.emplace_back(key, value);
}

const QString* IniFile::Section::get(const QString& key) const
{
    const auto it = index.constFind(folded(key));
    return it == index.cend() ? nullptr : &entries[*it].second;
}

// The pointer holds only until another section is added, as the vector may then move.
IniFile::Section* IniFile::find(const QString& name)
{
    const auto it = m_sectionIndex.constFind(folded(name));
    return it == m_sectionIndex.cend() ? nullptr : &m_sections[*it];
}

const IniFile::Section* IniFile::find(const QString& name) const { return const_cast<IniFile*>(this)->find(name); }

IniFile::Section& IniFile::findOrAdd(const QString& name)
{
    if (Section* s = find(name))
        return *s;
    // The size before the append is the position the new section will get, so this must come
    // before push_back.
    m_sectionIndex.insert(folded(name), m_sections.size());
    m_sections.push_back({ name, {}, {} });
    return m_sections.back();
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    const Section* s = find(section);
    const QString* v = s ? s->get(key) : nullptr;
    if (!v)
        return std::nullopt;
    return *v;
}

std::optional<int> IniFile::intValue(const QString& section, const QString& key) const
{
    const auto v = value(section, key);
    if (!v)
        return std::nullopt;
    return parseInt32(*v);
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    // A value cannot hold a line break in this format; keep only its first line.
    qsizetype end = 0;
    while (end < value.size() && value[end] != QLatin1Char('\r') && value[end] != QLatin1Char('\n'))
        ++end;
    findOrAdd(section).set(key, end == value.size() ? value : value.left(end));
}

void IniFile::setInt(const QString& section, const QString& key, qint64 value)
{
    setValue(section, key, QString::number(value));
}

void IniFile::setFlag(const QString& section, const QString& key, bool value)
{
    setValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace store
