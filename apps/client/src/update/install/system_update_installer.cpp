#include "update/install/system_update_installer.h"

#include "update/install/folder_swap.h"
#include "update/install/install_paths.h"
#include "update/update_error.h"

namespace corvane::update {

namespace {

[[noreturn]] void failInstall(const QString& text) {
    throw UpdateError(UpdateFailure::install, text);
}

QString debFailureText(int code) {
    switch (code) {
        case 65:
            return QStringLiteral(
                "The update was not installed: the downloaded file changed after it was checked.");
        case 126:
        case 127:
            return QStringLiteral(
                "The update was not installed: the password prompt was cancelled or refused.");
        default:
            return QStringLiteral("The update was not installed: the package manager failed (exit %1).")
                .arg(code);
    }
}

}  // namespace

QString toText(InstallOutcome outcome) {
    switch (outcome) {
        case InstallOutcome::restarting:
            return QStringLiteral("InstallOutcome.restarting");
        case InstallOutcome::handedOver:
            return QStringLiteral("InstallOutcome.handedOver");
        case InstallOutcome::held:
            return QStringLiteral("InstallOutcome.held");
        case InstallOutcome::restartPending:
            break;
    }
    return QStringLiteral("InstallOutcome.restartPending");
}

SystemUpdateInstaller::SystemUpdateInstaller(SystemUpdateProcesses& processes, std::function<void()> quit,
                                             std::function<void(const QString&)> rememberLeftover,
                                             qint64 processId)
    : processes_(processes),
      quit_(std::move(quit)),
      rememberLeftover_(std::move(rememberLeftover)),
      processId_(processId) {}

QCoro::Task<InstallOutcome> SystemUpdateInstaller::install(Installation installation, UpdatePackage package,
                                                           const CheckedPackage& file,
                                                           ReleaseManifest manifest, BlockedReason blocked,
                                                           Quitting quitting) {
    switch (package) {
        case UpdatePackage::linuxDeb:
            co_await installDeb(file, manifest);
            break;
        case UpdatePackage::linuxTarball:
            co_await swapFolder(installation.folder(), pathName(installation.appPath), file, processes_,
                                rememberLeftover_);
            break;
        case UpdatePackage::windowsSetup:
        case UpdatePackage::macosZip:
        case UpdatePackage::macosDmg:
        case UpdatePackage::androidApk:
            failInstall(QStringLiteral("This build of Corvane cannot install updates."));
    }
    co_return restartOrWait(relaunchCommand(processId_, startCommand(installation, relaunchArgs)), blocked,
                            quitting);
}

QCoro::Task<> SystemUpdateInstaller::installDeb(const CheckedPackage& file, ReleaseManifest manifest) {
    // The update program runs as root and trusts nothing from here: it verifies the signed release
    // itself and installs its own copy of the file only when that copy is the signed package.
    const UpdateCommand command = debInstallCommand(file.path(), manifest.signedText(), manifest.signature);
    int code = 0;
    try {
        code = co_await processes_.run(command);
    } catch (const ProcessStartError& error) {
        failInstall(QStringLiteral("The update was not installed: %1 could not run (%2).")
                        .arg(command.program, QString::fromStdString(error.what())));
    }
    if (code != 0) {
        failInstall(debFailureText(code));
    }
}

InstallOutcome SystemUpdateInstaller::restartOrWait(UpdateCommand command, const BlockedReason& blocked,
                                                    const Quitting& quitting) {
    if (blocked()) {
        pendingRestart = std::move(command);
        return InstallOutcome::restartPending;
    }
    quitWith(command, quitting);
    return InstallOutcome::restarting;
}

void SystemUpdateInstaller::restart(const Quitting& quitting) {
    if (!pendingRestart) {
        return;
    }
    const UpdateCommand command = *std::exchange(pendingRestart, std::nullopt);
    quitWith(command, quitting);
}

void SystemUpdateInstaller::quitWith(const UpdateCommand& command, const Quitting& quitting) {
    // Without a quitting callback the quit callback alone marks the app as leaving.
    if (quitting) {
        quitting(true);
    }
    try {
        processes_.startDetached(command);
    } catch (const ProcessStartError& error) {
        if (quitting) {
            quitting(false);
        }
        failInstall(QStringLiteral("The update was not installed: %1 could not start (%2).")
                        .arg(command.program, QString::fromStdString(error.what())));
    }
    quit_();
}

}  // namespace corvane::update
