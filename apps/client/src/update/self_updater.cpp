#include "update/self_updater.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <filesystem>

#include "update/private_file.h"
#include "update/release_lookup.h"
#include "update/sha256_stream.h"
#include "update/updates_folder.h"
#include "update/version.h"

namespace corvane::update {

namespace {

constexpr qint64 kProgressStepsPerDownload = 200;
constexpr qint64 kProgressStepWithoutSize = 262144;

const QString kHashMismatch =
    QStringLiteral("The downloaded file does not match the signed release. Nothing was installed.");

// Hashing a package of hundreds of megabytes stays off the event loop.
QCoro::Task<std::optional<QString>> hashOff(QString path) {
    QFuture<std::optional<QString>> hashing = QtConcurrent::run([path] { return sha256OfFile(path); });
    co_await qCoro(hashing).waitForFinished();
    co_return hashing.result();
}

}  // namespace

SelfUpdater::SelfUpdater(SelfUpdaterParts parts, QObject* parent)
    : QObject(parent), parts_(std::move(parts)) {}

bool SelfUpdater::supported() const {
    return parts_.installer != nullptr && validVersion(parts_.running);
}

bool SelfUpdater::running() const {
    switch (stage_) {
        case UpdateStage::checking:
        case UpdateStage::downloading:
        case UpdateStage::verifying:
        case UpdateStage::installing:
        case UpdateStage::restarting:
            return true;
        default:
            return false;
    }
}

std::optional<double> SelfUpdater::progress() const {
    if (stage_ != UpdateStage::downloading || !total_ || *total_ <= 0) {
        return std::nullopt;
    }
    return std::clamp(static_cast<double>(received_) / static_cast<double>(*total_), 0.0, 1.0);
}

QCoro::Task<> SelfUpdater::run(bool automatic, BlockedReason blocked, QuittingCallback quitting) {
    if (running() || installing_ || stage_ == UpdateStage::installed) {
        co_return;
    }
    if (parts_.installer == nullptr) {
        fail(UpdateError(UpdateFailure::unsupported,
                         QStringLiteral("This copy of Corvane cannot update itself. "
                                        "Download the new version from the download page.")));
        co_return;
    }
    if (const auto reason = blocked ? blocked() : std::nullopt) {
        if (stage_ != UpdateStage::ready && stage_ != UpdateStage::handedOver) {
            fail(UpdateError(UpdateFailure::busy, *reason));
        }
        co_return;
    }
    const int run = ++generation_;
    received_ = 0;
    total_.reset();
    version_.clear();
    file_.reset();
    manifest_.reset();
    set(UpdateStage::checking);

    std::optional<UpdateError> failure;
    try {
        UpdatePackage kind = parts_.installer->package();
        std::optional<ReleaseManifest> manifest;
        std::optional<UpdatePackage> fallback;
        try {
            manifest = co_await lookUp(kind);
        } catch (const UpdateError& error) {
            fallback = parts_.installer->fallback();
            if (error.failure != UpdateFailure::unavailable || !fallback) {
                throw;
            }
        }
        if (!manifest && generation_ == run) {
            kind = *fallback;
            manifest = co_await lookUp(kind);
        }
        if (generation_ != run) {
            co_return;
        }
        package_ = kind;
        version_ = manifest->version;
        deleteDownloadsExcept(parts_.updatesFolder(), version_);
        const auto file = co_await download(run, *manifest);
        if (!file || generation_ != run) {
            co_return;
        }
        file_ = file;
        manifest_ = manifest;
        set(UpdateStage::ready);
        if (automatic && !parts_.installer->installsUnattended(kind)) {
            co_return;
        }
    } catch (const UpdateError& error) {
        failure = error;
    } catch (const std::exception& error) {
        failure = UpdateError(UpdateFailure::download,
                              QStringLiteral("The update stopped: ") + QString::fromUtf8(error.what()));
    }
    if (failure) {
        if (generation_ != run) {
            co_return;
        }
        if (failure->failure == UpdateFailure::cancelled) {
            set(UpdateStage::idle);
        } else {
            if (failure->failure == UpdateFailure::unavailable) {
                deleteDownloadsExcept(parts_.updatesFolder());
            }
            fail(*failure);
        }
        co_return;
    }
    co_await install(std::move(blocked), std::move(quitting));
}

QCoro::Task<ReleaseManifest> SelfUpdater::lookUp(UpdatePackage package) {
    nlohmann::ordered_json answer;
    try {
        answer = co_await parts_.lookup(package);
    } catch (...) {
        throw lookupFailure(std::current_exception());
    }
    co_return verifyManifest(answer, package, parts_.releaseKey, parts_.running);
}

QCoro::Task<std::optional<QString>> SelfUpdater::download(int run, ReleaseManifest manifest) {
    const QString folder = versionFolder(manifest.version);
    if (!ensurePrivateFolder(parts_.updatesFolder()) || !ensurePrivateFolder(folder)) {
        throw std::runtime_error("the updates folder could not be set up");
    }
    const QString packagePath = folder + u'/' + manifest.artifact;
    if (QFileInfo(packagePath).isFile()) {
        set(UpdateStage::verifying);
        const auto kept = co_await hashOff(packagePath);
        if (generation_ != run) {
            co_return std::nullopt;
        }
        if (kept == manifest.sha256) {
            co_return packagePath;
        }
        QFile::remove(packagePath);
    }
    const QString partial = packagePath + QStringLiteral(".part") + QString::number(run);
    notifiedAt_ = 0;
    set(UpdateStage::downloading);
    QString digest;
    try {
        digest = co_await parts_.downloader->download(
            QUrl(manifest.downloadUrl), partial,
            [this, run](qint64 received, std::optional<qint64> total) { onProgress(run, received, total); });
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    if (generation_ != run) {
        QFile::remove(partial);
        co_return std::nullopt;
    }
    set(UpdateStage::verifying);
    const auto reread = co_await hashOff(partial);
    if (generation_ != run) {
        QFile::remove(partial);
        co_return std::nullopt;
    }
    std::error_code moved;
    if (digest == manifest.sha256 && reread == manifest.sha256) {
        std::filesystem::rename(QFile::encodeName(partial).toStdString(),
                                QFile::encodeName(packagePath).toStdString(), moved);
        if (!moved) {
            co_return packagePath;
        }
    }
    QFile::remove(partial);
    throw UpdateError(UpdateFailure::hash, kHashMismatch);
}

void SelfUpdater::onProgress(int run, qint64 received, std::optional<qint64> total) {
    if (generation_ != run) {
        return;
    }
    received_ = received;
    total_ = total;
    const qint64 step = total && *total / kProgressStepsPerDownload >= 1 ? *total / kProgressStepsPerDownload
                                                                         : kProgressStepWithoutSize;
    if (received - notifiedAt_ >= step || (total && received == *total)) {
        notifiedAt_ = received;
        emit changed();
    }
}

QCoro::Task<> SelfUpdater::install(BlockedReason blocked, QuittingCallback quitting) {
    if (installing_ || !file_ || !manifest_ || !package_ || parts_.installer == nullptr ||
        (stage_ != UpdateStage::ready && stage_ != UpdateStage::handedOver)) {
        co_return;
    }
    if (const auto reason = blocked ? blocked() : std::nullopt) {
        set(UpdateStage::ready, true);
        co_return;
    }
    installing_ = true;
    set(UpdateStage::installing);
    std::optional<UpdateError> failure;
    try {
        const auto hash = co_await hashOff(*file_);
        if (hash != manifest_->sha256) {
            file_.reset();
            throw UpdateError(UpdateFailure::hash, kHashMismatch);
        }
        const auto result =
            co_await parts_.installer->install(*package_, *file_, *manifest_, blocked, quitting);
        switch (result.outcome) {
            case InstallOutcome::restarting:
                set(UpdateStage::restarting);
                break;
            case InstallOutcome::handedOver:
                set(UpdateStage::handedOver, false, result.message);
                break;
            case InstallOutcome::held:
                set(UpdateStage::ready, true);
                break;
            case InstallOutcome::restartPending:
                set(UpdateStage::installed, false,
                    QStringLiteral(
                        "Corvane %1 is installed. It restarts by itself once the session or request is over.")
                        .arg(version_));
                break;
        }
    } catch (const UpdateError& error) {
        failure = error;
    } catch (const std::exception& error) {
        failure = UpdateError(UpdateFailure::install,
                              QStringLiteral("The update failed: ") + QString::fromUtf8(error.what()));
    }
    installing_ = false;
    if (failure && failure->failure == UpdateFailure::permission) {
        set(UpdateStage::ready, false, failure->message);
        failure_ = UpdateFailure::permission;
        emit changed();
    } else if (failure) {
        fail(*failure);
    }
}

QCoro::Task<> SelfUpdater::restartNow(QuittingCallback quitting) {
    if (stage_ != UpdateStage::installed || parts_.installer == nullptr) {
        co_return;
    }
    set(UpdateStage::restarting);
    std::optional<UpdateError> failure;
    try {
        co_await parts_.installer->restart(std::move(quitting));
    } catch (const UpdateError& error) {
        failure = error;
    }
    if (failure) {
        fail(*failure);
    }
}

void SelfUpdater::cancel() {
    if (stage_ != UpdateStage::checking && stage_ != UpdateStage::downloading) {
        return;
    }
    ++generation_;
    if (parts_.downloader != nullptr) {
        parts_.downloader->cancel();
    }
    set(UpdateStage::idle);
}

void SelfUpdater::discardKept() {
    if (running() || installing_ || stage_ == UpdateStage::installed) {
        return;
    }
    ++generation_;
    file_.reset();
    manifest_.reset();
    package_.reset();
    version_.clear();
    set(UpdateStage::idle);
    deleteDownloadsExcept(parts_.updatesFolder());
}

void SelfUpdater::clearLeftovers(const std::optional<QString>& leftover) {
    clearUpdatesFolder(parts_.updatesFolder(), parts_.running);
    if (leftover && parts_.installer != nullptr &&
        QFileInfo(*leftover).fileName().startsWith(QLatin1String(".corvane-old-"))) {
        parts_.installer->removeOldCopy(*leftover);
    }
}

void SelfUpdater::startedAfterFailedInstall() {
    fail(UpdateError(
        UpdateFailure::install,
        QStringLiteral("The update was not installed: the installer was cancelled or failed. This "
                       "version of Corvane is still installed.")));
}

void SelfUpdater::set(UpdateStage stage, bool held, const QString& message) {
    stage_ = stage;
    held_ = held;
    message_ = message;
    if (stage != UpdateStage::failed) {
        failure_.reset();
    }
    emit changed();
}

void SelfUpdater::fail(const UpdateError& error) {
    failure_ = error.failure;
    set(UpdateStage::failed, false, error.message);
}

QString SelfUpdater::versionFolder(const QString& version) const {
    return parts_.updatesFolder() + u'/' + version;
}

}  // namespace corvane::update
