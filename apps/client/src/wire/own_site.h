#pragma once
// Links the service hands out (announcements, update hints) are followed only to this product's
// own web site or to the web console the desk already uses.
#include <QString>
#include <QUrl>
#include <optional>

namespace corvane {

// The product's web domain (a build setting).
QString ownWebDomain();
// The link when safeWebUrl accepts it and it is https on the own domain or one of its subdomains,
// or has the scheme, host and port of webOrigin; else none.
std::optional<QUrl> ownSiteUrl(const QString& value, const QString& webOrigin);

}  // namespace corvane
