#include "wire/endpoint.h"

#include <QUrl>

namespace corvane {

namespace {

bool isLoopback(const QString& host) {
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") ||
           host == QLatin1String("::1");
}

}  // namespace

bool validEndpoint(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    // An "@" in the authority is user information even when that is empty ("https://@host").
    if (!url.isValid() || url.host().isEmpty() || url.authority().contains(QLatin1Char('@')) ||
        url.hasQuery() || url.hasFragment()) {
        return false;
    }
    return url.scheme() == QLatin1String("https") ||
           (url.scheme() == QLatin1String("http") && isLoopback(url.host()));
}

}  // namespace corvane
