#include "wire/endpoints.h"

namespace corvane {

namespace {

#ifndef CORVANE_DEFAULT_ENDPOINT
#define CORVANE_DEFAULT_ENDPOINT ""
#endif
#ifndef CORVANE_WEB_CONSOLE_ORIGIN
#define CORVANE_WEB_CONSOLE_ORIGIN "http://127.0.0.1:3187"
#endif
#ifndef CORVANE_SUPPORT_EMAIL
#define CORVANE_SUPPORT_EMAIL "support@corvane.example"
#endif

bool loopbackHost(const QString& host) {
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") ||
           host == QLatin1String("::1") || host == QLatin1String("[::1]");
}

QString originOf(const QUrl& url) {
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

}  // namespace

QString defaultEndpoint() {
    static const QString value = [] {
        const QString configured = endpointKey(QString::fromUtf8(CORVANE_DEFAULT_ENDPOINT).trimmed());
        return configured.isEmpty() ? QStringLiteral("http://127.0.0.1:8787") : configured;
    }();
    return value;
}

QString endpointKey(const QString& endpoint) {
    QString key = endpoint;
    while (key.endsWith(QLatin1Char('/'))) {
        key.chop(1);
    }
    return key;
}

QUrl signalingUrl(const QString& endpoint) {
    QUrl url(endpointKey(endpoint) + QStringLiteral("/v1/signaling"));
    url.setScheme(endpoint.startsWith(QLatin1String("https:")) ? QStringLiteral("wss")
                                                               : QStringLiteral("ws"));
    return url;
}

std::optional<QUrl> safeWebUrl(const QString& value) {
    if (value.isEmpty() || value.size() > 2048) {
        return std::nullopt;
    }
    const QUrl url(value.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) {
        return std::nullopt;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https") || (scheme == QLatin1String("http") && loopbackHost(url.host()))) {
        return url;
    }
    return std::nullopt;
}

QString webOriginFor(const QString& apiBase, const QString& configured) {
    if (auto safe = safeWebUrl(configured.trimmed())) {
        return originOf(*safe);
    }
    QUrl url(apiBase.trimmed());
    if (!url.isValid() || url.host().isEmpty()) {
        return QStringLiteral(CORVANE_WEB_CONSOLE_ORIGIN);
    }
    const QString host = url.host();
    if (host.startsWith(QLatin1String("api."))) {
        url.setHost(QStringLiteral("app.") + host.mid(4));
    } else if (loopbackHost(host) && url.port() == 8787) {
        url.setPort(3187);
    }
    return originOf(url);
}

QString supportEmail() {
    return QStringLiteral(CORVANE_SUPPORT_EMAIL);
}

}  // namespace corvane

namespace corvane {

#ifndef CORVANE_DOWNLOAD_PAGE
#define CORVANE_DOWNLOAD_PAGE "https://corvane.example/downloads"
#endif

QString downloadPage() {
    return QStringLiteral(CORVANE_DOWNLOAD_PAGE);
}

}  // namespace corvane
