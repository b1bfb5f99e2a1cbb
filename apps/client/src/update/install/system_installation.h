#pragma once
// The updater's installer for this machine: the running copy as detected, installed by the package
// manager or by a folder swap, with the restart that follows and the removal of an old copy.
#include <QObject>
#include <functional>
#include <memory>

#include "update/install/installation.h"
#include "update/install/system_update_installer.h"
#include "update/update_installer.h"

namespace corvane::update {

class SystemInstallation : public QObject, public UpdateInstaller {
public:
    // quit leaves the app for the update; rememberLeftover keeps an old folder's path.
    SystemInstallation(Installation installation, std::unique_ptr<SystemUpdateProcesses> processes,
                       std::function<void()> quit, std::function<void(const QString&)> rememberLeftover,
                       qint64 processId, QObject* parent = nullptr);

    // The installer of the running copy, or none when it cannot update itself.
    static SystemInstallation* forRunningCopy(std::function<void()> quit,
                                              std::function<void(const QString&)> rememberLeftover,
                                              QObject* parent);

    UpdatePackage package() const override { return installation_.package; }
    std::optional<UpdatePackage> fallback() const override { return installation_.fallback; }
    bool installsUnattended(UpdatePackage package) const override;
    void setRelaunchArguments(const QStringList& arguments) override;
    // The file is checked once more against the manifest from the open file it is installed from.
    QCoro::Task<InstallResult> install(UpdatePackage package, QString file, ReleaseManifest manifest,
                                       BlockedReason blocked, QuittingCallback quitting) override;
    QCoro::Task<> restart(QuittingCallback quitting) override;
    void removeOldCopy(const QString& path) override;

private:
    Installation installation_;
    std::unique_ptr<SystemUpdateProcesses> processes_;
    SystemUpdateInstaller installer_;
};

}  // namespace corvane::update
