#pragma once
// The table's INI format: UTF-8, "[section]" then one "key=value" line per key
// in the order the keys were first written. QSettings sorts keys and escapes
// values its own way, so this small reader/writer keeps the exact format.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace store {

class IniFile {
public:
    // Parses any bytes; a UTF-8 byte-order mark is skipped, lines without "="
    // outside a section header are ignored, CR LF, LF and CR all end a line.
    static IniFile parse(const QByteArray& bytes);
    // Written with CR LF line ends and no byte-order mark.
    QByteArray serialize() const;

    std::optional<QString> value(const QString& section, const QString& key) const;
    // A whole decimal number within 32 bits, or nothing.
    std::optional<int> intValue(const QString& section, const QString& key) const;
    // Replaces the key's value in place or appends the key to its section.
    void setValue(const QString& section, const QString& key, const QString& value);
    void setInt(const QString& section, const QString& key, qint64 value);
    void setFlag(const QString& section, const QString& key, bool value);

private:
    // Keys and section names match without regard to case. Each section
    // keeps its keys in writing order and an index by folded key, so reading
    // a file of n keys takes time in proportion to n.
    struct Section {
        QString name;
        std::vector<std::pair<QString, QString>> entries;
        QHash<QString, std::size_t> index;
        void set(const QString& key, const QString& value);
        const QString* get(const QString& key) const;
    };
    Section* find(const QString& name);
    const Section* find(const QString& name) const;
    Section& findOrAdd(const QString& name);
    std::vector<Section> m_sections;
    QHash<QString, std::size_t> m_sectionIndex;
};

// Whole decimal number within 32 bits (surrounding blanks allowed).
std::optional<int> parseInt32(const QString& text);

} // namespace store
