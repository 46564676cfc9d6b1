#include "sitesettings.h"

#include "inifile.h"
#include "regularfile.h"

#include <QRegularExpression>
#include <QUrl>

#include <optional>

namespace store {

namespace {
    // Blowfish takes at most 56 key bytes.
    constexpr qsizetype kMaxKeyBytes = 56;

    // A ";" or "#" at the start of a line or after a blank starts a comment;
    // one inside a word ("https://h/#top", "a;b") is part of the value.
    // QSettings cannot read config.ini this way: it also ends values at any
    // ";", reads "a, b" as a list and backslashes as escapes, and cannot name
    // the line of a value it did not take. The table's own INI reader must not
    // treat ";" or "#" in values as comments at all.
    QString withoutComment(const QString& line)
    {
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if ((c == QLatin1Char(';') || c == QLatin1Char('#'))
                && (i == 0 || line[i - 1] == QLatin1Char(' ') || line[i - 1] == QLatin1Char('\t')))
                return line.left(i);
        }
        return line;
    }

    // Values are quoted in messages; a long one is shortened so that each
    // message stays one readable line.
    QString quoted(const QString& value)
    {
        constexpr qsizetype kShown = 60;
        return QLatin1Char('"') + (value.size() > kShown ? value.left(kShown) + QStringLiteral("…") : value)
            + QLatin1Char('"');
    }

    std::optional<QString> serverBase(const QString& text)
    {
        const QUrl url(text, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
        const bool file = scheme == QLatin1String("file") && !url.path().isEmpty();
        if (!url.isValid() || !(web || file) || url.hasQuery() || url.hasFragment())
            return std::nullopt;
        QString base = text;
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        return base;
    }

    // The first 56 bytes, without the start of a character cut in two: the
    // window keeps the key as text, and a broken character would turn into
    // other bytes there.
    QByteArray cutKey(const QByteArray& key)
    {
        qsizetype cut = kMaxKeyBytes;
        while (cut > 0 && (uchar(key[cut]) & 0xC0) == 0x80)
            --cut;
        return key.left(cut);
    }
} // namespace

SiteSettings SiteSettings::fromIni(const QByteArray& raw, QList<Problem>* problems)
{
    SiteSettings s;
    auto problem = [problems](int line, const QString& text) {
        if (problems)
            problems->append({ line, text });
    };
    QByteArray bytes = raw;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QStringList lines = QString::fromUtf8(bytes).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));

    enum { Before, Site, Other } where = Before;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = int(i + 1);
        const QString line = withoutComment(lines[i]).trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            where = name.compare(QLatin1String("site"), Qt::CaseInsensitive) == 0 ? Site : Other;
            if (where == Other)
                problem(number,
                    QStringLiteral("section [%1] is not read (only [site] is); its lines are ignored").arg(name));
            continue;
        }
        if (where == Other)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? QString() : line.left(eq).trimmed();
        if (key.isEmpty()) {
            problem(number, QStringLiteral("%1 is not a \"key=value\" line; ignored").arg(quoted(line)));
            continue;
        }
        if (where == Before) {
            problem(number, QStringLiteral("\"%1\" comes before the [site] section; ignored").arg(key));
            continue;
        }
        const QString value = line.mid(eq + 1).trimmed();
        auto is = [&key](const char* name) { return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
        if (is("server")) {
            if (const auto base = serverBase(value)) {
                s.server = *base;
            } else {
                problem(number,
                    QStringLiteral(
                        "server %1 is not an http or https address with a host, nor a file: folder; using %2")
                        .arg(quoted(value),
                            s.server.isEmpty() ? QStringLiteral("the built-in table configuration") : s.server));
            }
        } else if (is("timeout_ms")) {
            const auto ms = parseInt32(value);
            if (ms && *ms > kMaxTimeoutMs) {
                // A start waits this long for a silent server.
                s.timeoutMs = kMaxTimeoutMs;
                problem(number,
                    QStringLiteral("timeout_ms %1 is longer than a start may wait; using %2")
                        .arg(quoted(value), QString::number(kMaxTimeoutMs)));
            } else if (ms && *ms > 0)
                s.timeoutMs = *ms;
            else
                problem(number,
                    QStringLiteral("timeout_ms %1 is not a whole number of milliseconds above 0; using %2")
                        .arg(quoted(value), QString::number(s.timeoutMs)));
        } else if (is("contact")) {
            if (!value.isEmpty())
                s.contact = value;
            else
                problem(number, QStringLiteral("contact is empty; using %1").arg(s.contact));
        } else if (is("seal_key")) {
            // The key itself never appears in a message.
            const QByteArray key = value.toUtf8();
            if (key.isEmpty()) {
                problem(number,
                    QStringLiteral("seal_key is empty; using %1")
                        .arg(s.sealKey == SiteSettings {}.sealKey ? QStringLiteral("the built-in key")
                                                                  : QStringLiteral("the key of an earlier line")));
            } else if (key.size() > kMaxKeyBytes) {
                s.sealKey = cutKey(key);
                problem(number,
                    QStringLiteral("seal_key is %1 bytes long; only its first %2 bytes are used")
                        .arg(key.size())
                        .arg(s.sealKey.size()));
            } else {
                s.sealKey = key;
            }
        } else {
            problem(number, QStringLiteral("unknown key \"%1\"; ignored").arg(key));
        }
    }
    return s;
}

QString SiteSettings::Problem::describe(const QString& path) const
{
    return line > 0 ? QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(text)
                    : QStringLiteral("%1: %2").arg(path, text);
}

SiteSettings SiteSettings::load(const QString& path, QList<Problem>* problems, Kind kind)
{
    auto fail = [&](const QString& why) {
        if (problems)
            problems->append({ 0, why });
        return SiteSettings {};
    };
    // Opened like the table's own files: a FIFO or a device is refused at
    // once instead of blocking the start or feeding it without end, and a
    // link or a second name of a file elsewhere is not read.
    RegularFile f(path, kind == Kind::Outside ? RegularFile::Mode::Read : RegularFile::Mode::ReadOwn);
    if (!f.isOpen()) {
        if (f.status() == RegularFile::Status::Missing)
            return {};
        return fail(QStringLiteral("cannot be read (%1); using the built-in settings").arg(f.errorText()));
    }
    if (f.size() > kMaxBytes)
        return fail(QStringLiteral("%1 bytes, far more than any installation's settings (at most %2); using the "
                                   "built-in settings")
                        .arg(f.size())
                        .arg(kMaxBytes));
    const std::optional<QByteArray> bytes = f.readAt(0, kMaxBytes + 1);
    if (!bytes || bytes->size() > kMaxBytes)
        return fail(QStringLiteral("cannot be read (%1); using the built-in settings")
                        .arg(bytes ? QStringLiteral("it grew while being read") : f.errorText()));
    return fromIni(*bytes, problems);
}

} // namespace store
