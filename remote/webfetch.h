#pragma once
// One blocking GET of a short text (the window is not shown yet when it runs).
#include <QString>

namespace remote {

inline const char* const kAgent = "Mozilla/5.0(compatible; WinInet)";

// The configuration text is seven short lines; a longer body is not one.
inline constexpr qsizetype kMaxTextBytes = 8 * 1024;

// Returns the body decoded as UTF-8 (without a byte-order mark) once it is
// complete, or the empty text on any failure: no complete answer within
// timeoutMs for the whole fetch, whatever the server sends; a network error;
// an HTTP status other than 2xx; a body over kMaxTextBytes; a body that is not
// UTF-8 text (invalid sequences, NUL or other control characters than tab,
// CR and LF). file: URLs are read as files, under the same limits.
QString fetchText(const QString& url, int timeoutMs);

// Starts loading the HTTP library in the background, so that the first
// fetchText() finds it ready. Optional: fetchText() loads it itself.
void preloadFetch();

} // namespace remote
