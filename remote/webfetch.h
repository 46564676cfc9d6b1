#pragma once
// One GET of a short text, on a thread of its own: the caller goes on
// handling its events and gets the answer as an event of its own.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace remote {

inline const char* const kAgent = "Mozilla/5.0(compatible; WinInet)";

// The configuration text is seven short lines; a longer body is not one.
inline constexpr qsizetype kMaxTextBytes = 8 * 1024;

struct FetchResult {
    // The body decoded as UTF-8 (without a byte-order mark); nothing on any
    // failure.
    std::optional<QString> text;
    // Why there is no text, in a few words.
    QString error;
};

// Fetches `url` and calls `done` on the thread of `context` once the answer
// is complete or the fetch failed: no complete answer within timeoutMs for
// the whole fetch, whatever the server sends; a network error; an HTTP
// status other than 2xx; a body over kMaxTextBytes; a body that is not UTF-8
// text (invalid sequences, NUL or other control characters than tab, CR and
// LF). file: URLs are read as files, under the same limits. Nothing is
// called once `context` is gone. `done` is never called before this returns.
void fetchText(const QString& url, int timeoutMs, QObject* context, std::function<void(const FetchResult&)> done);

// Starts loading the HTTP library in the background, so that the first
// fetchText() finds it ready. Optional: fetchText() loads it itself.
void preloadFetch();

} // namespace remote
