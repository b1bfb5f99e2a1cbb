#include "wire/own_site.h"

#include "wire/endpoints.h"

namespace corvane {

namespace {

#ifndef CORVANE_WEB_DOMAIN
#define CORVANE_WEB_DOMAIN "corvane.example"
#endif

int portOf(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

}  // namespace

QString ownWebDomain() {
    return QStringLiteral(CORVANE_WEB_DOMAIN);
}

std::optional<QUrl> ownSiteUrl(const QString& value, const QString& webOrigin) {
    const auto url = safeWebUrl(value);
    if (!url) {
        return std::nullopt;
    }
    const QString scheme = url->scheme().toLower();
    const QString host = url->host().toLower();
    const QString domain = ownWebDomain().toLower();
    if (scheme == QLatin1String("https") && (host == domain || host.endsWith(QLatin1Char('.') + domain))) {
        return url;
    }
    const QUrl origin(webOrigin);
    if (origin.isValid() && scheme == origin.scheme().toLower() && host == origin.host().toLower() &&
        portOf(*url) == portOf(origin)) {
        return url;
    }
    return std::nullopt;
}

}  // namespace corvane
