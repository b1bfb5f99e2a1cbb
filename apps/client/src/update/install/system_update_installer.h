#pragma once
// The installation step of a verified package: the package manager's install or the folder swap,
// then the restart into the new version, at once or, while something blocks it, once nothing does.
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "update/install/checked_package.h"
#include "update/install/installation.h"
#include "update/install/update_processes.h"
#include "update/release_manifest.h"

namespace corvane::update {

// What an installation step ended with.
enum class InstallOutcome {
    restarting,      // the app is quitting now
    handedOver,      // the system or the user finishes the install
    held,            // something blocks the install; the package stays ready
    restartPending,  // installed; the app restarts once nothing blocks it
};
QString toText(InstallOutcome outcome);

// The sentence of a block, or none when nothing blocks.
using BlockedReason = std::function<std::optional<QString>()>;
// Called with true right before the app quits for the update, with false when that was abandoned.
using Quitting = std::function<void(bool)>;

class SystemUpdateInstaller {
public:
    SystemUpdateInstaller(SystemUpdateProcesses& processes, std::function<void()> quit,
                          std::function<void(const QString&)> rememberLeftover, qint64 processId);

    // Installs the checked package of the given kind for this installation.
    QCoro::Task<InstallOutcome> install(Installation installation, UpdatePackage package,
                                        const CheckedPackage& file, ReleaseManifest manifest,
                                        BlockedReason blocked, Quitting quitting);
    // Quits with the pending restart; nothing when none waits.
    void restart(const Quitting& quitting);

    // Arguments of the restarted app, set before each run: empty or "--background".
    QStringList relaunchArgs;
    std::optional<UpdateCommand> pendingRestart;

private:
    QCoro::Task<> installDeb(const CheckedPackage& file, QString sha256);
    InstallOutcome restartOrWait(UpdateCommand command, const BlockedReason& blocked,
                                 const Quitting& quitting);
    void quitWith(const UpdateCommand& command, const Quitting& quitting);

    SystemUpdateProcesses& processes_;
    std::function<void()> quit_;
    std::function<void(const QString&)> rememberLeftover_;
    qint64 processId_;
};

}  // namespace corvane::update
