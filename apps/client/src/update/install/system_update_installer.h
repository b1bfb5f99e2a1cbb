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
#include "update/update_installer.h"

namespace corvane::update {

QString toText(InstallOutcome outcome);
using Quitting = QuittingCallback;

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
    QCoro::Task<> installDeb(const CheckedPackage& file, ReleaseManifest manifest);
    InstallOutcome restartOrWait(UpdateCommand command, const BlockedReason& blocked,
                                 const Quitting& quitting);
    void quitWith(const UpdateCommand& command, const Quitting& quitting);

    SystemUpdateProcesses& processes_;
    std::function<void()> quit_;
    std::function<void(const QString&)> rememberLeftover_;
    qint64 processId_;
};

}  // namespace corvane::update
