#pragma once
// The service endpoint and the addresses derived from it.
#include <QString>
#include <QUrl>
#include <optional>

namespace corvane {

// The built-in endpoint: the CORVANE_DEFAULT_ENDPOINT build setting, else the local service.
QString defaultEndpoint();
// The endpoint with trailing slashes removed: the key account and blocked state belong to.
QString endpointKey(const QString& endpoint);
// ws(s)://host:port/v1/signaling for the endpoint.
QUrl signalingUrl(const QString& endpoint);
// A link of 1 to 2048 characters with a host and no user information, https or http on loopback.
std::optional<QUrl> safeWebUrl(const QString& value);
// The web console's origin for an API base: the configured origin when it is safe, else derived.
QString webOriginFor(const QString& apiBase, const QString& configured);
// The support address named in the blocked-desk text (a build setting).
QString supportEmail();

}  // namespace corvane

namespace corvane {
// The web page where the latest version is downloaded (a build setting).
QString downloadPage();
}  // namespace corvane
