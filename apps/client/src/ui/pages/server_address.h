#pragma once
// The control server as the sign-in view names it, and the server dialog's reading of a typed
// address.
#include <QString>
#include <optional>

namespace corvane::ui {

// The host, with ":<port>" when the address names a port other than its scheme's; the text
// unchanged when it is not an address with a host.
QString serverName(const QString& endpoint);
// The typed address trimmed and without trailing "/", when it is one the desk may use; none
// otherwise.
std::optional<QString> serverAddress(const QString& typed);
QString serverAddressError();

}  // namespace corvane::ui
