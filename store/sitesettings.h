#pragma once
// Settings of the installation, compiled in and optionally overridden by
// "config.ini" next to the executable (section [site]).
#include <QByteArray>
#include <QString>

namespace store {

struct SiteSettings {
    // Base address of the maker's server (scheme, host, optional port). The
    // default lies under a reserved domain, so an unconfigured copy contacts
    // nobody.
    QString server = QStringLiteral("https://config.pellam.invalid");
    int timeoutMs = 5000;
    QString contact = QStringLiteral("support@pellam.invalid");
    // Blowfish key of the sealed bankroll (1 … 56 bytes).
    QByteArray sealKey = QByteArrayLiteral("pellamdxgetsky");

    // Any malformed value keeps its default.
    static SiteSettings fromIni(const QByteArray& bytes);
    static SiteSettings load(const QString& path);
};

} // namespace store
