#include "update/install/system_installation.h"

#include <QCoreApplication>

#include "update/install/bundle_list.h"
#include "update/install/checked_package.h"

namespace corvane::update {

SystemInstallation::SystemInstallation(Installation installation,
                                       std::unique_ptr<SystemUpdateProcesses> processes,
                                       std::function<void()> quit,
                                       std::function<void(const QString&)> rememberLeftover, qint64 processId,
                                       QObject* parent)
    : QObject(parent),
      installation_(std::move(installation)),
      processes_(std::move(processes)),
      installer_(*processes_, std::move(quit), std::move(rememberLeftover), processId) {}

SystemInstallation* SystemInstallation::forRunningCopy(std::function<void()> quit,
                                                       std::function<void(const QString&)> rememberLeftover,
                                                       QObject* parent) {
    const std::optional<Installation> installation = detectInstallation(HostFacts::current());
    if (!installation) {
        return nullptr;
    }
    return new SystemInstallation(*installation, std::make_unique<QtUpdateProcesses>(), std::move(quit),
                                  std::move(rememberLeftover), QCoreApplication::applicationPid(), parent);
}

bool SystemInstallation::installsUnattended(UpdatePackage package) const {
    return update::installsUnattended(installation_, package);
}

void SystemInstallation::setRelaunchArguments(const QStringList& arguments) {
    installer_.relaunchArgs = arguments;
}

QCoro::Task<InstallResult> SystemInstallation::install(UpdatePackage package, QString file,
                                                       ReleaseManifest manifest, BlockedReason blocked,
                                                       QuittingCallback quitting) {
    const CheckedPackage checked = CheckedPackage::open(file, manifest.sha256);
    const InstallOutcome outcome = co_await installer_.install(
        installation_, package, checked, std::move(manifest), std::move(blocked), std::move(quitting));
    co_return InstallResult{outcome, QString()};
}

QCoro::Task<> SystemInstallation::restart(QuittingCallback quitting) {
    installer_.restart(quitting);
    co_return;
}

void SystemInstallation::removeOldCopy(const QString& path) {
    removeLeftover(path);
}

}  // namespace corvane::update
