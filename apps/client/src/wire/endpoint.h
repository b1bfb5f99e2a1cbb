#pragma once
// Whether a service address may be used at all. Plain HTTP is allowed only to this device, so a
// desk's sign-in never crosses a network unencrypted.
#include <QString>

namespace corvane {

// An http(s) URL with a host and nothing else that could hide where it leads: no user information,
// no query, no fragment. "http" only with the host 127.0.0.1, localhost or ::1.
bool validEndpoint(const QString& text);

}  // namespace corvane
