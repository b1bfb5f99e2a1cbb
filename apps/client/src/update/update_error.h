#pragma once
// The one failure of the update path: what went wrong and the sentence the user sees unchanged.
#include <QString>
#include <stdexcept>

namespace corvane::update {

enum class UpdateFailure {
    unsupported,    // this copy or build cannot update itself
    malformed,      // the manifest is incomplete or a field fails its check
    signature,      // the manifest's signature is missing, unreadable or not the release key's
    wrongPlatform,  // the manifest is for another platform, architecture, channel or package kind
    notNewer,       // the manifest's version is not newer than the running one
    unavailable,    // the service has no release for this package kind
    download,       // the release look-up or the download failed
    hash,           // a file does not match the manifest's SHA-256
    install,        // an installation step failed
    permission,     // the platform must first allow the app to install
    cancelled,      // the user cancelled
    busy,           // something blocks starting an update
};

class UpdateError : public std::runtime_error {
public:
    UpdateError(UpdateFailure failure, QString message)
        : std::runtime_error(message.toStdString()), failure(failure), message(std::move(message)) {}
    UpdateFailure failure;
    QString message;
};

}  // namespace corvane::update
