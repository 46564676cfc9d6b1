#include "sitesettings.h"

#include "inifile.h"

#include <QFile>
#include <QUrl>

namespace store {

SiteSettings SiteSettings::fromIni(const QByteArray& bytes)
{
    SiteSettings s;
    const IniFile ini = IniFile::parse(bytes);
    const QString section = QStringLiteral("site");
    if (auto v = ini.value(section, QStringLiteral("server"))) {
        const QString text = v->trimmed();
        const QUrl url(text, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
        const bool file = scheme == QLatin1String("file") && !url.path().isEmpty();
        if (url.isValid() && (web || file) && !url.hasQuery() && !url.hasFragment()) {
            QString base = text;
            while (base.endsWith(QLatin1Char('/')))
                base.chop(1);
            s.server = base;
        }
    }
    if (auto v = ini.intValue(section, QStringLiteral("timeout_ms")); v && *v > 0)
        s.timeoutMs = *v;
    if (auto v = ini.value(section, QStringLiteral("contact")); v && !v->trimmed().isEmpty())
        s.contact = v->trimmed();
    if (auto v = ini.value(section, QStringLiteral("seal_key"))) {
        const QByteArray key = v->toUtf8();
        if (!key.isEmpty() && key.size() <= 56)
            s.sealKey = key;
    }
    return s;
}

SiteSettings SiteSettings::load(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return fromIni(f.readAll());
}

} // namespace store
