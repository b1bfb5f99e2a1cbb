#include "ui/pages/server_address.h"

#include <QUrl>

#include "wire/endpoint.h"

namespace corvane::ui {

QString serverName(const QString& endpoint) {
    const QUrl url(endpoint, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        return endpoint;
    }
    const int standard = url.scheme() == QLatin1String("https")  ? 443
                         : url.scheme() == QLatin1String("http") ? 80
                                                                 : -1;
    const int port = url.port();
    return port < 0 || port == standard ? url.host() : url.host() + QLatin1Char(':') + QString::number(port);
}

std::optional<QString> serverAddress(const QString& typed) {
    QString text = typed.trimmed();
    while (text.endsWith(QLatin1Char('/'))) {
        text.chop(1);
    }
    return validEndpoint(text) ? std::optional<QString>(text) : std::nullopt;
}

QString serverAddressError() {
    return QStringLiteral("Use HTTPS, or HTTP on localhost for development");
}

}  // namespace corvane::ui
