#pragma once
// Carries one in-app update at a time from the release look-up to a verified package and its
// installation. Every run, cancel and discard raises the generation; a step that finds its run
// superseded after a wait does nothing more.
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "update/http_update_downloader.h"
#include "update/release_manifest.h"
#include "update/update_error.h"
#include "update/update_installer.h"

namespace corvane::update {

enum class UpdateStage {
    idle,
    checking,
    downloading,
    verifying,
    ready,
    installing,
    restarting,
    installed,
    handedOver,
    failed
};

// The service's answer for a package kind.
using ReleaseLookup = std::function<QCoro::Task<nlohmann::ordered_json>(UpdatePackage)>;

struct SelfUpdaterParts {
    UpdateInstaller* installer = nullptr;  // none: this copy cannot update itself
    QString running;                       // the running version
    ReleaseLookup lookup;
    std::function<QString()> updatesFolder;
    HttpUpdateDownloader* downloader = nullptr;
    QByteArray releaseKey;  // decoded; empty when the built-in text was unusable
};

class SelfUpdater : public QObject {
    Q_OBJECT
public:
    explicit SelfUpdater(SelfUpdaterParts parts, QObject* parent = nullptr);

    bool supported() const;
    bool running() const;
    // received / total while downloading with a known size; none otherwise (indeterminate).
    std::optional<double> progress() const;

    UpdateStage stage() const { return stage_; }
    QString version() const { return version_; }
    qint64 received() const { return received_; }
    std::optional<qint64> total() const { return total_; }
    QString message() const { return message_; }
    std::optional<UpdateFailure> failure() const { return failure_; }
    bool held() const { return held_; }
    bool installing() const { return installing_; }
    std::optional<UpdatePackage> package() const { return package_; }
    std::optional<QString> file() const { return file_; }
    std::optional<ReleaseManifest> manifest() const { return manifest_; }
    int generation() const { return generation_; }

    QCoro::Task<> run(bool automatic, BlockedReason blocked, QuittingCallback quitting);
    QCoro::Task<> install(BlockedReason blocked, QuittingCallback quitting);
    QCoro::Task<> restartNow(QuittingCallback quitting);
    void cancel();
    void discardKept();
    void clearLeftovers(const std::optional<QString>& leftover);
    void startedAfterFailedInstall();

signals:
    void changed();

private:
    QCoro::Task<ReleaseManifest> lookUp(UpdatePackage package);
    QCoro::Task<std::optional<QString>> download(int run, ReleaseManifest manifest);
    void onProgress(int run, qint64 received, std::optional<qint64> total);
    void set(UpdateStage stage, bool held = false, const QString& message = {});
    void fail(const UpdateError& error);
    QString versionFolder(const QString& version) const;

    SelfUpdaterParts parts_;
    UpdateStage stage_ = UpdateStage::idle;
    QString version_;
    qint64 received_ = 0;
    std::optional<qint64> total_;
    QString message_;
    std::optional<UpdateFailure> failure_;
    bool held_ = false;
    bool installing_ = false;
    std::optional<UpdatePackage> package_;
    std::optional<QString> file_;
    std::optional<ReleaseManifest> manifest_;
    int generation_ = 0;
    qint64 notifiedAt_ = 0;
};

}  // namespace corvane::update
