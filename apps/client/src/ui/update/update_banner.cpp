#include "ui/update/update_banner.h"

#include <QAccessible>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/palette.h"
#include "ui/elements/text_role.h"
#include "ui/update/update_controls.h"
#include "ui/update/update_icons.h"

namespace corvane::ui {

UpdateBanner::UpdateBanner(std::function<UpdateFacts()> facts, std::function<void(UpdateAction)> act,
                           QWidget* parent)
    : BannerStrip(QStringLiteral("update-banner-text"), parent),
      facts_(std::move(facts)),
      act_(std::move(act)) {
    setObjectName(QStringLiteral("update-banner"));
    setAccessibleName(QStringLiteral("Update"));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("update-banner-progress"));
    progress_->setAccessibleName(QStringLiteral("Update progress"));
    progress_->setTextVisible(false);
    progress_->setMaximumHeight(6);
    extra()->addWidget(progress_);
    blocked_ = new QLabel(this);
    blocked_->setObjectName(QStringLiteral("update-banner-blocked-reason"));
    blocked_->setWordWrap(true);
    setTextRole(*blocked_, TextRole::Muted);
    extra()->addWidget(blocked_);
    setTextRole(*text(), TextRole::Text);
    rebuild();
}

void UpdateBanner::rebuild() {
    const UpdateBannerView view = updateBannerView(facts_());
    setVisible(view.visible);
    if (!view.visible) {
        return;
    }
    const Palette& p = corvane::palette();
    setColours(p.surfacePanel, p.surfaceBorder);
    setIcon(view.errorIcon ? updateIcon(UpdateIcon::Error, p.warningColor, 22, devicePixelRatioF())
                           : updateIcon(UpdateIcon::Update, p.accent, 22, devicePixelRatioF()));
    if (text()->text() != view.text) {
        text()->setText(view.text);
        text()->setAccessibleName(view.text);
        QAccessibleEvent event(text(), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    const QString signature = controlsSignature(view.actions, view.dismiss);
    if (signature != signature_) {
        signature_ = signature;
        QList<QPushButton*> actions;
        for (const auto& control : view.actions) {
            actions << makeUpdateControl(control, act_, this);
        }
        setControls(actions, view.dismiss ? makeUpdateControl(*view.dismiss, act_, this) : nullptr);
    }
    progress_->setVisible(view.progressBar);
    if (view.progressBar) {
        showProgress(*progress_, view.progress);
    }
    blocked_->setVisible(view.blockedLine.has_value());
    blocked_->setText(view.blockedLine.value_or(QString()));
}

}  // namespace corvane::ui
