#pragma once
// The configuration text of the maker's server: one value a line, applied in
// order until the first line that cannot be used: a missing line, a link
// longer than kMaxLinkChars, or an amount that is not a whole number of 0 or
// more.
#include <QString>
#include <QStringList>
#include <optional>

namespace remote {

struct RemoteConfig {
    QStringList lines; // every line of the text
    std::optional<QString> programName; // line 1
    std::optional<QString> homePage; // line 2
    std::optional<QString> exitLink; // line 3
    std::optional<int> minimumStake; // line 4
    std::optional<int> mainLimit; // line 5
    std::optional<int> sideLimit; // line 6
    std::optional<int> rechargeLevel; // line 7: recharge level
};

// A longer program name is cut (at a character boundary): what is left still
// names the table, and the top bar has room for far less.
inline constexpr qsizetype kMaxNameChars = 100;
// A longer link is not applied: a shortened address is another address.
inline constexpr qsizetype kMaxLinkChars = 2048;

// The table configuration compiled into the program, used when no server is
// configured: program name, no home page, no exit link, limits 1,000 /
// 1,000,000 / 1,000,000 and a recharge level of 10,000,000.
QString builtInConfigText();

// Lines end with CR LF, LF or CR; a final line break adds no line.
QStringList splitLines(const QString& text);
RemoteConfig parseConfig(const QString& text);

// Links that come from the network are opened only when they are http or
// https addresses with a host.
bool isWebLink(const QString& url);

} // namespace remote
