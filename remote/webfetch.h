#pragma once
// One blocking GET of a short text (the window is not shown yet when it runs).
#include <QString>

namespace remote {

inline const char* const kAgent = "Mozilla/5.0(compatible; WinInet)";

// Returns the body decoded as UTF-8 once it is complete, or the empty text on
// any failure: no answer within timeoutMs (for the whole fetch), a network
// error, or an HTTP status other than 2xx. file: URLs are read as files.
QString fetchText(const QString& url, int timeoutMs);

} // namespace remote
