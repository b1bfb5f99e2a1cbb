#pragma once
// Stand-ins for update tests: a release key, manifests signed with it, an installer that records
// what it was given.
#include <QCoroTask>
#include <QFile>
#include <QStringList>

#include "corvane/testing/print_qstring.h"
#include "hex_sha.h"
#include "unattended/app_fixture.h"
#include "unattended/device_identity.h"
#include "update/update_installer.h"

namespace corvane::testing {

using update::InstallOutcome;
using update::InstallResult;
using update::UpdatePackage;
using J = nlohmann::ordered_json;

inline const unattended::DeviceIdentity& releaseKey() {
    static const auto key = unattended::DeviceIdentity::fromSeed(QByteArray(32, '\x21'));
    return key;
}

inline J manifestFor(const QString& version, const QString& url, const QString& sha,
                     const unattended::DeviceIdentity& key = releaseKey(), const char* arch = "x64_targz") {
    J manifest = {{"version", version.toStdString()},
                  {"platform", "linux"},
                  {"arch", arch},
                  {"channel", "stable"},
                  {"downloadUrl", url.toStdString()},
                  {"sha256", sha.toStdString()},
                  {"artifact", "corvane-" + version.toStdString() + ".tar.gz"}};
    QStringList lines;
    for (const auto& [name, value] : manifest.items()) {
        lines << QString::fromStdString(value.get<std::string>());
    }
    manifest["signature"] = key.signBytes(lines.join('\n').toUtf8()).toBase64().toStdString();
    return manifest;
}

class StandInInstaller : public update::UpdateInstaller {
public:
    UpdatePackage package() const override { return UpdatePackage::linuxTarball; }
    std::optional<UpdatePackage> fallback() const override { return fallbackKind; }
    bool installsUnattended(UpdatePackage) const override { return unattended; }
    QCoro::Task<InstallResult> install(UpdatePackage package, QString file, update::ReleaseManifest manifest,
                                       update::BlockedReason, update::QuittingCallback) override {
        QFile read(file);
        read.open(QIODevice::ReadOnly);
        installed.append({package, manifest.version, read.readAll()});
        co_return InstallResult{outcome, {}};
    }
    QCoro::Task<> restart(update::QuittingCallback) override { co_return; }
    void removeOldCopy(const QString& path) override { removed << path; }
    void setRelaunchArguments(const QStringList& arguments) override { relaunch = arguments; }

    struct Install {
        UpdatePackage package;
        QString version;
        QByteArray bytes;
    };
    QList<Install> installed;
    QStringList removed;
    QStringList relaunch;
    std::optional<UpdatePackage> fallbackKind;
    bool unattended = true;
    InstallOutcome outcome = InstallOutcome::restarting;
};

struct CoreApplicationFirst {
    CoreApplicationFirst() { corvane::testing::ensureCoreApplication(); }
};

}  // namespace corvane::testing
