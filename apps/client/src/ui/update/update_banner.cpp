#include "ui/update/update_banner.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>

#include "theme/palette.h"
#include "theme/text_role.h"
#include "ui/elements/line_icons.h"
#include "ui/elements/reader_text.h"
#include "ui/update/update_controls.h"

namespace corvane::ui {

UpdateBanner::UpdateBanner(std::function<UpdateFacts()> facts, std::function<void(UpdateAction)> act,
                           QWidget* parent)
    : BannerStrip(QStringLiteral("update-banner-text"), parent),
      facts_(std::move(facts)),
      act_(std::move(act)) {
    setObjectName(QStringLiteral("update-banner"));
    setReaderName(*this, QStringLiteral("Update"));
    progress_ = addUpdateProgressLines(QStringLiteral("update-banner"), *this, *extra());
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
    setIcon(view.errorIcon ? lineIconPixmap(LineIcon::Error, p.warningColor, 22, devicePixelRatioF())
                           : lineIconPixmap(LineIcon::Retry, p.accent, 22, devicePixelRatioF()));
    if (text()->text() != view.text) {
        text()->setText(view.text);
        setReaderName(*text(), view.text);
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
    progress_.show(view.progressBar, view.progress, view.blockedLine);
}

}  // namespace corvane::ui
