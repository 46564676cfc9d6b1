#pragma once
// The configuration text of the maker's server: one value a line, applied in
// order until the first line that is missing or, for the amounts, not a whole
// number.
#include <QString>
#include <QStringList>
#include <optional>

namespace remote {

struct RemoteConfig {
    QStringList lines; // every line of the text
    std::optional<QString> programName; // line 1
    std::optional<QString> homePage; // line 2
    std::optional<QString> exitLink; // line 3
    std::optional<int> minbet; // line 4
    std::optional<int> maxbet; // line 5
    std::optional<int> maxbet2; // line 6
    std::optional<int> maxbet3; // line 7: recharge level
};

// Lines end with CR LF, LF or CR; a final line break adds no line.
QStringList splitLines(const QString& text);
RemoteConfig parseConfig(const QString& text);

// Links that come from the network are opened only when they are http or
// https addresses with a host.
bool isWebLink(const QString& url);

} // namespace remote
