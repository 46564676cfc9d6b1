/*
 * Turns configuration text into optional settings. parseConfig takes the lines from splitLines in
 * order and returns at the first unusable one, so the fields that are set form an unbroken run
 * from the program name on. isWebLink is a separate test that parseConfig does not apply; it
 * stores links as received.
 */
#include "remoteconfig.h"

#include "store/inifile.h"

#include <QTextBoundaryFinder>
#include <QUrl>

namespace remote {

QString builtInConfigText()
{
    return QStringLiteral("Pellam 바카라 연습 테이블\r\n\r\n\r\n1000\r\n1000000\r\n1000000\r\n10000000\r\n");
}

namespace {
    QString cutAtCharacter(const QString& text, qsizetype max)
    {
        if (text.size() <= max)
            return text;
        // A plain cut at max could split a surrogate pair or part a letter from its combining
        // mark, so the cut moves back to the nearest grapheme boundary.
        QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
        f.setPosition(max);
        if (!f.isAtBoundary())
            f.toPreviousBoundary();
        return text.left(qMax<qsizetype>(0, f.position()));
    }
} // namespace

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    // Only text after the last break is left here: "a\r\n" gives one line, "a\r\n\r\n" gives two,
    // the second empty.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

RemoteConfig parseConfig(const QString& text)
{
    RemoteConfig c;
    c.lines = splitLines(text);
    const QStringList& l = c.lines;
    if (l.size() < 1)
        return c;
    c.programName = cutAtCharacter(l[0], kMaxNameChars);
    if (l.size() < 2 || l[1].size() > kMaxLinkChars)
        return c;
    c.homePage = l[1];
    if (l.size() < 3 || l[2].size() > kMaxLinkChars)
        return c;
    c.exitLink = l[2];
    std::optional<int>* amounts[4] = { &c.minimumStake, &c.mainLimit, &c.sideLimit, &c.rechargeLevel };
    for (int i = 0; i < 4; ++i) {
        // Amount i sits at index 3 + i, so sideLimit (i = 2) needs six lines.
        if (l.size() < 4 + i)
            return c;
        // A negative amount would be saved with the table and then outlive
        // every later configuration.
        const auto v = store::parseInt32(l[3 + i]);
        if (!v || *v < 0)
            return c;
        *amounts[i] = *v;
    }
    return c;
}

bool isWebLink(const QString& url)
{
    // Strict mode refuses malformed addresses that Qt's tolerant default would try to repair.
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !u.host().isEmpty();
}

} // namespace remote
