#pragma once
// What the updater needs of the running copy's installation and of the system installer: which
// package kind to ask for, whether it installs without a prompt, the installation itself, the
// restart after it, and the removal of an old copy at the next start.
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "update/release_manifest.h"
#include "update/update_package.h"

namespace corvane::update {

// The sentence that says why an install must wait, or none.
using BlockedReason = std::function<std::optional<QString>()>;
// Called with true just before the app quits for an update, with false when that was abandoned.
using QuittingCallback = std::function<void(bool)>;

enum class InstallOutcome {
    restarting,      // the app is quitting now
    handedOver,      // the system or the user finishes the install
    held,            // something blocks the install; the package stays ready
    restartPending,  // installed; the app restarts once nothing blocks it
};

struct InstallResult {
    InstallOutcome outcome;
    QString message;  // for handedOver: what the user is to do next
};

class UpdateInstaller {
public:
    virtual ~UpdateInstaller() = default;

    // The kind of the running copy, and the kind to ask for when no release of it is published.
    virtual UpdatePackage package() const = 0;
    virtual std::optional<UpdatePackage> fallback() const = 0;
    // True when a package of that kind installs without asking anyone.
    virtual bool installsUnattended(UpdatePackage package) const = 0;
    // Arguments the app restarts with after an install: none, or "--background".
    virtual void setRelaunchArguments(const QStringList& arguments) = 0;
    // Installs the verified file; throws UpdateError.
    virtual QCoro::Task<InstallResult> install(UpdatePackage package, QString file, ReleaseManifest manifest,
                                               BlockedReason blocked, QuittingCallback quitting) = 0;
    // Restarts into a version installed earlier; throws UpdateError.
    virtual QCoro::Task<> restart(QuittingCallback quitting) = 0;
    // Removes the old app folder or bundle an install left behind; errors are ignored.
    virtual void removeOldCopy(const QString& path) = 0;
};

}  // namespace corvane::update
