#include "update/update_glue.h"

#include <QTimer>

#include "platform/preferences.h"
#include "update/version.h"

namespace corvane::update {

namespace {

const QString kDismissedKey = QStringLiteral("updateDismissed");
const QString kAutoInstallKey = QStringLiteral("autoInstallUpdates");
const QString kLeftoverKey = QStringLiteral("updateLeftover");

}  // namespace

UpdateGlue::UpdateGlue(UpdateLinks links, platform::Preferences& preferences, QObject* parent)
    : QObject(parent), links_(std::move(links)), preferences_(preferences) {
    try {
        if (const auto stored = preferences_.value(kDismissedKey)) {
            dismissed_ = platform::asText(*stored).value_or(QString());
        }
        if (const auto stored = preferences_.value(kAutoInstallKey)) {
            autoInstall_ = platform::asBool(*stored).value_or(false);
        }
    } catch (const std::exception&) {
        // An unreadable store leaves the defaults.
    }
}

void UpdateGlue::setHint(const nlohmann::ordered_json& value) {
    hint_ = UpdateHint::fromJson(value, links_.webOrigin());
    hintEndpoint_ = links_.endpointKey();
    if (updater_ != nullptr && hint_ && newerVersion(hint_->latestVersion, updater_->version())) {
        updater_->discardKept();
    }
    emit changed();
    scheduleAutoUpdate();
}

std::optional<UpdateHint> UpdateGlue::hint() const {
    if (!hint_ || links_.endpointKey() != hintEndpoint_) {
        return std::nullopt;
    }
    return hint_;
}

bool UpdateGlue::required() const {
    const auto current = hint();
    return current && current->required;
}

std::optional<UpdateHint> UpdateGlue::offered() const {
    const auto current = hint();
    if (!current || current->required || current->latestVersion == dismissed_) {
        return std::nullopt;
    }
    if (validVersion(runningVersion()) && !newerVersion(current->latestVersion, runningVersion())) {
        return std::nullopt;
    }
    return current;
}

SelfUpdater& UpdateGlue::updater() {
    if (updater_ == nullptr) {
        SelfUpdaterParts parts = links_.updaterParts(this);
        installer_ = parts.installer;
        updater_ = new SelfUpdater(std::move(parts), this);
        connect(updater_, &SelfUpdater::changed, this, &UpdateGlue::changed);
        connect(updater_, &SelfUpdater::changed, this, &UpdateGlue::scheduleAutoUpdate);
    }
    return *updater_;
}

bool UpdateGlue::canUpdateInApp() {
    return updater().supported();
}

void UpdateGlue::start(const QStringList& launchArgs) {
    std::optional<QString> leftover;
    try {
        if (const auto stored = preferences_.value(kLeftoverKey)) {
            leftover = platform::asText(*stored);
            preferences_.remove(kLeftoverKey);
        }
    } catch (const std::exception&) {
        leftover.reset();
    }
    for (const QString& argument : launchArgs) {
        if (argument.startsWith(QLatin1String("--update-failed"))) {
            startedAfterFailed_ = true;
            updater().startedAfterFailedInstall();
            break;
        }
    }
    if (updater().supported()) {
        updater().clearLeftovers(leftover);
    }
}

void UpdateGlue::clientChanged() {
    scheduleAutoUpdate();
}

void UpdateGlue::scheduleAutoUpdate() {
    if (autoScheduled_) {
        return;
    }
    autoScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        autoScheduled_ = false;
        maybeAutoUpdate();
    });
}

void UpdateGlue::maybeAutoUpdate() {
    const bool blocked = links_.blockedReason().has_value();
    if (updater_ != nullptr && updater_->stage() == UpdateStage::installed && !blocked) {
        updater_->restartNow(links_.quitting);
        return;
    }
    if (!autoInstall_ || startedAfterFailed_ || (links_.exitingForUpdate && links_.exitingForUpdate())) {
        return;
    }
    const auto current = hint();
    if (blocked || !canUpdateInApp() || !current) {
        return;
    }
    SelfUpdater& self = updater();
    if (self.stage() == UpdateStage::ready && self.held() && automaticRun_ && !self.failure()) {
        runUpdate(true);
        return;
    }
    if (self.stage() != UpdateStage::idle) {
        return;
    }
    if (!current->required && current->latestVersion == dismissed_) {
        return;
    }
    if (current->required || newerVersion(current->latestVersion, runningVersion())) {
        const QString key =
            current->latestVersion.isEmpty() ? QStringLiteral("required") : current->latestVersion;
        if (!autoTried_.contains(key)) {
            autoTried_.insert(key);
            runUpdate(true);
        }
    }
}

void UpdateGlue::runUpdate(bool automatic) {
    if (!canUpdateInApp()) {
        return;
    }
    automaticRun_ = automatic;
    if (installer_ != nullptr) {
        const bool background = automatic && links_.relaunchInBackground && links_.relaunchInBackground();
        installer_->setRelaunchArguments(background ? QStringList{QStringLiteral("--background")}
                                                    : QStringList());
    }
    updater().run(automatic, links_.blockedReason, links_.quitting);
}

void UpdateGlue::updateNow() {
    runUpdate(false);
}

void UpdateGlue::cancelUpdate() {
    updater().cancel();
}

void UpdateGlue::laterUpdate() {
    if (const auto current = hint(); current && !current->latestVersion.isEmpty()) {
        autoTried_.insert(current->latestVersion);
    }
    updater().discardKept();
    dismissUpdate();
}

void UpdateGlue::dismissUpdate() {
    const auto current = hint();
    if (!current || current->latestVersion.isEmpty()) {
        return;
    }
    dismissed_ = current->latestVersion;
    emit changed();
    try {
        preferences_.setValue(kDismissedKey, dismissed_);
    } catch (const std::exception&) {
        // A failing store keeps the dismissal for this run only.
    }
}

void UpdateGlue::quitForUpdate() {
    if (links_.quitForUpdate) {
        links_.quitForUpdate();
    }
}

void UpdateGlue::setAutoInstallUpdates(bool on) {
    autoInstall_ = on;
    emit changed();
    try {
        preferences_.setValue(kAutoInstallKey, on);
    } catch (const std::exception&) {
    }
    scheduleAutoUpdate();
}

void UpdateGlue::openUpdate() {
    const auto current = hint();
    links_.open(current ? current->downloadUrl : QUrl(links_.webOrigin() + QStringLiteral("/downloads")));
}

void UpdateGlue::openDownloads() {
    links_.open(QUrl(links_.webOrigin() + QStringLiteral("/downloads")));
}

}  // namespace corvane::update
