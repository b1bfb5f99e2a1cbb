#include "ui/update/update_required_card.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "theme/palette.h"
#include "theme/text_role.h"
#include "ui/elements/line_icons.h"
#include "ui/elements/reader_text.h"
#include "ui/update/update_controls.h"

namespace corvane::ui {

UpdateRequiredCard::UpdateRequiredCard(std::function<UpdateFacts()> facts,
                                       std::function<void(UpdateAction)> act, QWidget* parent)
    : Card(QStringLiteral("update-required-card"), parent), facts_(std::move(facts)), act_(std::move(act)) {
    setReaderName(*this, QStringLiteral("Update Corvane"));
    auto* header = new QHBoxLayout;
    icon_ = new QLabel(this);
    header->addWidget(icon_);
    auto* title = new QLabel(QStringLiteral("Update Corvane"), this);
    title->setObjectName(QStringLiteral("update-title"));
    QFont bold = title->font();
    bold.setWeight(QFont::DemiBold);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    title->setFont(bold);
    setTextRole(*title, TextRole::Text);
    header->addWidget(title, 1);
    body()->addLayout(header);
    auto* why =
        new QLabel(QStringLiteral("This version of Corvane is no longer supported. Update it to connect to "
                                  "other desks and to accept requests."),
                   this);
    why->setObjectName(QStringLiteral("update-required-text"));
    why->setWordWrap(true);
    setTextRole(*why, TextRole::Text);
    body()->addWidget(why);
    versions_ = new QLabel(this);
    versions_->setObjectName(QStringLiteral("update-versions"));
    setTextRole(*versions_, TextRole::Muted);
    body()->addWidget(versions_);
    actions_ = new QHBoxLayout;
    actions_->setSpacing(8);
    body()->addLayout(actions_);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("update-status"));
    status_->setWordWrap(true);
    body()->addWidget(status_);
    progress_ = addUpdateProgressLines(QStringLiteral("update"), *this, *body());
    rebuild();
}

void UpdateRequiredCard::rebuild() {
    const UpdateCardView view = updateCardView(facts_());
    setVisible(view.visible);
    if (!view.visible) {
        return;
    }
    icon_->setPixmap(
        lineIconPixmap(LineIcon::Retry, corvane::palette().warningColor, 24, devicePixelRatioF()));
    versions_->setVisible(!view.versions.isEmpty());
    versions_->setText(view.versions);
    const QString signature = controlsSignature(view.actions, std::nullopt);
    if (signature != signature_) {
        signature_ = signature;
        while (QLayoutItem* item = actions_->takeAt(0)) {
            if (item->widget() != nullptr) {
                retireControl(item->widget());
            }
            delete item;
        }
        for (const auto& control : view.actions) {
            actions_->addWidget(makeUpdateControl(control, act_, this));
        }
        actions_->addStretch(1);
    }
    status_->setVisible(view.status.has_value());
    setTextRole(*status_, view.statusWarning ? TextRole::Warning : TextRole::Muted);
    if (status_->text() != view.status.value_or(QString())) {
        status_->setText(view.status.value_or(QString()));
        setReaderName(*status_, status_->text());
        QAccessibleEvent event(status_, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    progress_.show(view.progressBar, view.progress, view.blockedLine);
}

}  // namespace corvane::ui
