#include "ui/update/update_view.h"

#include <algorithm>

#include "update/self_updater.h"

namespace corvane::ui {

using update::UpdateStage;

namespace {

bool progressStage(UpdateStage stage) {
    return stage == UpdateStage::checking || stage == UpdateStage::downloading ||
           stage == UpdateStage::verifying || stage == UpdateStage::installing;
}

bool blockedLineStage(UpdateStage stage) {
    return stage == UpdateStage::idle || stage == UpdateStage::ready || stage == UpdateStage::handedOver ||
           stage == UpdateStage::failed;
}

bool runningStage(UpdateStage stage) {
    return progressStage(stage) || stage == UpdateStage::restarting;
}

}  // namespace

QString megabytes(qint64 bytes) {
    return QString::number(static_cast<double>(bytes) / 1048576.0, 'f', 1);
}

QString amountText(qint64 received, std::optional<qint64> total) {
    if (total && *total > 0) {
        const qint64 percent = std::clamp<qint64>(received * 100 / *total, 0, 100);
        return QStringLiteral(" %1% (%2 of %3 MB)").arg(percent).arg(megabytes(received), megabytes(*total));
    }
    return received > 0 ? QStringLiteral(" %1 MB").arg(megabytes(received)) : QString();
}

std::optional<QString> updateStatusText(const UpdateFacts& facts, const QString& fallbackVersion) {
    const QString version = !facts.version.isEmpty() ? facts.version : fallbackVersion;
    const QString name = version.isEmpty() ? QStringLiteral("Corvane") : QStringLiteral("Corvane ") + version;
    switch (facts.stage) {
        case UpdateStage::idle:
            return std::nullopt;
        case UpdateStage::checking:
            return QStringLiteral("Looking up %1\u2026").arg(name);
        case UpdateStage::downloading:
            return QStringLiteral("Downloading %1\u2026").arg(name) + amountText(facts.received, facts.total);
        case UpdateStage::verifying:
            return QStringLiteral("Verifying %1\u2026").arg(name);
        case UpdateStage::ready:
            return facts.message.isEmpty()
                       ? QStringLiteral("%1 is downloaded and verified.").arg(name)
                       : QStringLiteral("%1 is downloaded and verified. %2").arg(name, facts.message);
        case UpdateStage::installing:
            return facts.kept == update::UpdatePackage::linuxDeb
                       ? QStringLiteral("Installing %1: enter your password when the system asks\u2026")
                             .arg(name)
                       : QStringLiteral("Installing %1\u2026").arg(name);
        case UpdateStage::restarting:
            return QStringLiteral("Restarting Corvane\u2026");
        case UpdateStage::installed:
        case UpdateStage::handedOver:
        case UpdateStage::failed:
            return facts.message;
    }
    return std::nullopt;
}

std::vector<UpdateControl> inAppActions(const UpdateFacts& facts, const QString& prefix, bool filled) {
    const bool blocked = facts.blocked.has_value();
    const auto primary = [&](const QString& label) {
        return UpdateControl{prefix + QStringLiteral("-now"),  label, UpdateAction::now, filled, !blocked,
                             facts.blocked.value_or(QString())};
    };
    switch (facts.stage) {
        case UpdateStage::idle:
            return {primary(QStringLiteral("Update now"))};
        case UpdateStage::checking:
        case UpdateStage::downloading:
            return {{prefix + QStringLiteral("-cancel"), QStringLiteral("Cancel"), UpdateAction::cancel}};
        case UpdateStage::ready: {
            const bool opens = facts.kept == update::UpdatePackage::macosDmg ||
                               facts.kept == update::UpdatePackage::androidApk;
            return {primary(opens ? QStringLiteral("Update now") : QStringLiteral("Install and restart"))};
        }
        case UpdateStage::failed:
            return {primary(QStringLiteral("Try again"))};
        case UpdateStage::handedOver: {
            std::vector<UpdateControl> controls{primary(QStringLiteral("Update now"))};
            if (facts.kept == update::UpdatePackage::macosDmg) {
                controls.push_back({prefix + QStringLiteral("-quit"), QStringLiteral("Quit Corvane"),
                                    UpdateAction::quit, false, !blocked,
                                    facts.blocked.value_or(QStringLiteral("Quit Corvane"))});
            }
            return controls;
        }
        default:
            return {};
    }
}

UpdateBannerView updateBannerView(const UpdateFacts& facts) {
    UpdateBannerView view;
    if (!facts.inApp) {
        if (!facts.offered) {
            return view;
        }
        view.visible = true;
        view.text = update::updateAvailableText(facts.offered->latestVersion);
        view.actions = {
            {QStringLiteral("update-banner-download"), QStringLiteral("Download"), UpdateAction::download}};
        view.dismiss =
            UpdateControl{QStringLiteral("update-banner-dismiss"), QString(), UpdateAction::dismiss};
        return view;
    }
    if (facts.required || (!facts.offered && facts.stage == UpdateStage::idle)) {
        return view;
    }
    const QString offeredVersion = facts.offered ? facts.offered->latestVersion : QString();
    view.visible = true;
    view.text = updateStatusText(facts, offeredVersion).value_or(update::updateAvailableText(offeredVersion));
    view.errorIcon = facts.stage == UpdateStage::failed;
    view.actions = inAppActions(facts, QStringLiteral("update-banner"), false);
    if (facts.stage == UpdateStage::failed || facts.stage == UpdateStage::handedOver) {
        view.actions.push_back({QStringLiteral("update-banner-download"),
                                QStringLiteral("Open download page"), UpdateAction::download});
    }
    if (!runningStage(facts.stage) && facts.stage != UpdateStage::installed) {
        view.dismiss = UpdateControl{QStringLiteral("update-banner-dismiss"), QStringLiteral("Later"),
                                     UpdateAction::later};
    }
    view.progressBar = progressStage(facts.stage);
    view.progress = facts.progress;
    if (blockedLineStage(facts.stage)) {
        view.blockedLine = facts.blocked;
    }
    return view;
}

UpdateCardView updateCardView(const UpdateFacts& facts) {
    UpdateCardView view;
    if (!facts.required || !facts.hint) {
        return view;
    }
    view.visible = true;
    view.versions = update::updateVersionsText(*facts.hint);
    if (!facts.inApp) {
        view.actions = {
            {QStringLiteral("update-download"), QStringLiteral("Download"), UpdateAction::download, true}};
        return view;
    }
    view.actions = inAppActions(facts, QStringLiteral("update"), true);
    view.actions.push_back(
        {QStringLiteral("update-download"), QStringLiteral("Open download page"), UpdateAction::download});
    view.status = updateStatusText(facts, facts.hint->latestVersion);
    view.statusWarning = facts.stage == UpdateStage::failed;
    view.progressBar = progressStage(facts.stage);
    view.progress = facts.progress;
    if (blockedLineStage(facts.stage)) {
        view.blockedLine = facts.blocked;
    }
    return view;
}

bool controlsWrap(int width, int actions, bool labelledDismiss, int controls) {
    return (width < 560 && (actions >= 2 || labelledDismiss)) || (controls >= 4 && width < 1000);
}

}  // namespace corvane::ui
