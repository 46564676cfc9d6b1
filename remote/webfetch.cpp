#include "webfetch.h"

// Only the declarations: the library itself is loaded when first wanted.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <QStringDecoder>
#include <QThread>
#include <QUrl>

#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// libcurl rather than QNetworkAccessManager: Qt 6.4 adds Accept-Encoding and
// Accept-Language to every request and offers no way to leave them out, and
// it reads a response's header lines without any limit on a thread of its
// own. A server that keeps sending header lines holds that thread for as long
// as it likes, so the manager's destructor waits 5 s for it and the lines pile
// up in memory. libcurl sends only the headers asked for, enforces one time
// limit for the whole transfer, and passes every header line and every piece
// of the body through callbacks that can end the transfer.

namespace remote {

namespace {
    // libcurl is opened at run time rather than linked: with its TLS,
    // Kerberos and LDAP libraries it added 18 libraries and their
    // initialisers to every start of the program, about 15 ms before main,
    // for one fetch. preloadFetch() opens it beside the window's own start.
    struct Curl {
        decltype(&curl_global_init) global_init = nullptr;
        decltype(&curl_easy_init) easy_init = nullptr;
        decltype(&curl_easy_setopt) easy_setopt = nullptr;
        decltype(&curl_easy_perform) easy_perform = nullptr;
        decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
        decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
        decltype(&curl_slist_append) slist_append = nullptr;
        decltype(&curl_slist_free_all) slist_free_all = nullptr;
        decltype(&curl_easy_strerror) easy_strerror = nullptr;
    };

    template <typename F> bool resolve(void* library, const char* name, F& f)
    {
        f = reinterpret_cast<F>(::dlsym(library, name));
        return f != nullptr;
    }

    // The library, opened and initialised once per process; null when it
    // cannot be (`why` says why), and every fetch then fails as without a
    // network.
    const Curl* curl(QString* why = nullptr)
    {
        static Curl api;
        static const Curl* loaded = nullptr;
        static QString problem;
        static std::once_flag once;
        std::call_once(once, [] {
            // Never closed: curl keeps global state until the process ends.
            void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
            if (!library) {
                problem
                    = QStringLiteral("the HTTP library cannot be loaded: %1").arg(QString::fromLocal8Bit(::dlerror()));
                return;
            }
            const bool all = resolve(library, "curl_global_init", api.global_init)
                && resolve(library, "curl_easy_init", api.easy_init)
                && resolve(library, "curl_easy_setopt", api.easy_setopt)
                && resolve(library, "curl_easy_perform", api.easy_perform)
                && resolve(library, "curl_easy_getinfo", api.easy_getinfo)
                && resolve(library, "curl_easy_cleanup", api.easy_cleanup)
                && resolve(library, "curl_slist_append", api.slist_append)
                && resolve(library, "curl_slist_free_all", api.slist_free_all)
                && resolve(library, "curl_easy_strerror", api.easy_strerror);
            if (!all) {
                problem = QStringLiteral("the HTTP library lacks %1").arg(QString::fromLocal8Bit(::dlerror()));
                return;
            }
            if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
                problem = QStringLiteral("the HTTP library did not start");
                return;
            }
            loaded = &api;
        });
        if (why)
            *why = problem;
        return loaded;
    }

    // The status line and headers of a real answer take a few hundred bytes.
    constexpr qsizetype kMaxHeaderBytes = 16 * 1024;

    struct Transfer {
        QByteArray url;
        bool https = false;
        long timeoutMs = 0;
        QByteArray body;
        qsizetype headerBytes = 0;
        CURLcode result = CURLE_FAILED_INIT;
        QString error; // curl's words for the result
        long status = 0;
    };

    // Returning less than was handed over ends the transfer.
    size_t onBody(char* data, size_t size, size_t count, void* user)
    {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        if (t->body.size() + qsizetype(n) > kMaxTextBytes)
            return 0;
        t->body.append(data, qsizetype(n));
        return n;
    }

    size_t onHeader(char*, size_t size, size_t count, void* user)
    {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        t->headerBytes += qsizetype(n);
        return t->headerBytes > kMaxHeaderBytes ? 0 : n;
    }

    void perform(const Curl& api, Transfer& t)
    {
        CURL* c = api.easy_init();
        if (!c)
            return;
        curl_slist* headers = nullptr;
        // A header named without a value removes curl's own "Accept: */*".
        headers = api.slist_append(headers, "Accept:");
        headers = api.slist_append(headers, "Cache-Control: no-cache");
        api.easy_setopt(c, CURLOPT_URL, t.url.constData());
        api.easy_setopt(c, CURLOPT_USERAGENT, kAgent);
        api.easy_setopt(c, CURLOPT_HTTPHEADER, headers);
        api.easy_setopt(c, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
        api.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https,file");
        api.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        api.easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
        // A redirect never leads from https to plain http, nor to a file.
        api.easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, t.https ? "https" : "http,https");
        api.easy_setopt(c, CURLOPT_TIMEOUT_MS, t.timeoutMs);
        // Signals cannot interrupt a transfer on a thread other than the main
        // one; the resolver runs on a thread of its own instead.
        api.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        // A name lookup still running at the time limit is left behind rather
        // than waited for.
        api.easy_setopt(c, CURLOPT_QUICK_EXIT, 1L);
        // An announced length over the limit fails before any body is read.
        api.easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaxTextBytes));
        api.easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
        api.easy_setopt(c, CURLOPT_WRITEDATA, &t);
        api.easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
        api.easy_setopt(c, CURLOPT_HEADERDATA, &t);
        t.result = api.easy_perform(c);
        if (t.result != CURLE_OK)
            t.error = QString::fromUtf8(api.easy_strerror(t.result));
        api.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &t.status);
        api.easy_cleanup(c);
        api.slist_free_all(headers);
    }

    // Strict UTF-8 and no control characters but tab, CR and LF: anything else
    // is not a configuration text, and drawing it (random bytes make
    // thousands of odd characters) could stall the window.
    std::optional<QString> asText(const QByteArray& body)
    {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(body);
        if (utf8.hasError())
            return std::nullopt;
        for (const QChar c : std::as_const(text)) {
            const char16_t u = c.unicode();
            if ((u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || u == 0x7F)
                return std::nullopt;
        }
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
} // namespace

namespace {
    FetchResult resultOf(const Transfer& t)
    {
        FetchResult r;
        if (t.result != CURLE_OK) {
            r.error = t.error.isEmpty() ? QStringLiteral("the transfer did not start") : t.error;
            if (t.result == CURLE_WRITE_ERROR || t.result == CURLE_FILESIZE_EXCEEDED)
                r.error = QStringLiteral("the answer is longer than %1 bytes").arg(kMaxTextBytes);
            else if (t.result == CURLE_OPERATION_TIMEDOUT)
                r.error = QStringLiteral("no complete answer within %1 ms").arg(t.timeoutMs);
            return r;
        }
        // file: transfers have no status.
        if (t.status != 0 && (t.status < 200 || t.status >= 300)) {
            r.error = QStringLiteral("the server answered with status %1").arg(t.status);
            return r;
        }
        r.text = asText(t.body);
        if (!r.text)
            r.error = QStringLiteral("the answer is not a text");
        return r;
    }

    // The answer of a fetch that never started, as an event of its own.
    void answerLater(QObject* context, std::function<void(const FetchResult&)> done, const QString& why)
    {
        QMetaObject::invokeMethod(
            context,
            [done = std::move(done), why] {
                done(FetchResult { std::nullopt, why });
            },
            Qt::QueuedConnection);
    }
} // namespace

void fetchText(const QString& url, int timeoutMs, QObject* context, std::function<void(const FetchResult&)> done)
{
    const QUrl u(url);
    if (!u.isValid())
        return answerLater(context, std::move(done), QStringLiteral("not a valid address"));
    // Names under .invalid never resolve (RFC 6761); asking the resolver could
    // hold up the start.
    const QString host = u.host().toLower();
    if (host == QLatin1String("invalid") || host.endsWith(QLatin1String(".invalid")))
        return answerLater(context, std::move(done), QStringLiteral("the host %1 never resolves").arg(host));
    QString why;
    const Curl* api = curl(&why);
    if (!api)
        return answerLater(context, std::move(done), why);

    auto t = std::make_shared<Transfer>();
    t->url = u.toEncoded();
    t->https = u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    t->timeoutMs = qMax(1, timeoutMs);
    // curl's transfer blocks; on a thread of its own it leaves the caller
    // handling its events meanwhile. The answer comes back through the
    // thread's end, delivered on the context's thread, and not at all once
    // the context is gone.
    QThread* worker = QThread::create([api, t] { perform(*api, *t); });
    QObject::connect(worker, &QThread::finished, context, [t, done = std::move(done)] { done(resultOf(*t)); });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void preloadFetch()
{
    // The thread opens and starts the library; a fetch that comes before it
    // is done waits for it inside curl().
    std::thread([] { curl(); }).detach();
}

} // namespace remote
