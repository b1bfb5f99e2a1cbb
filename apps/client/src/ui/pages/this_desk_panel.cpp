#include "ui/pages/this_desk_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "locale/language.h"
#include "ui/elements/reader_text.h"
#include "ui/pages/host_status.h"
#include "ui/pages/panel_label.h"

namespace corvane::ui {

ThisDeskPanel::ThisDeskPanel(QWidget* parent) : Card(QStringLiteral("this-desk-panel"), parent) {
    label_ = panelLabel(QStringLiteral("this-desk-label"), this);
    setPanelLabelText(*label_, QStringLiteral("THIS DESK"));
    body()->addWidget(label_);
    deskId_ = new QLabel(this);
    deskId_->setObjectName(QStringLiteral("desk-id"));
    deskId_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont big = deskId_->font();
    big.setPointSizeF(big.pointSizeF() * 2.4);
    big.setBold(true);
    deskId_->setFont(big);
    setTextRole(*deskId_, TextRole::Text);
    body()->addWidget(deskId_);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("desk-id-note"));
    note_->setWordWrap(true);
    setTextRole(*note_, TextRole::Muted);
    body()->addWidget(note_);
    buttonRow_ = new QHBoxLayout;
    buttonRow_->setSpacing(12);
    copy_ = makeButton(ButtonKind::Outlined, QString(), QStringLiteral("copy-id"), this);
    connect(copy_, &QPushButton::clicked, this, &ThisDeskPanel::copyId);
    buttonRow_->addWidget(copy_);
    buttonRow_->addStretch();
    body()->addLayout(buttonRow_);
    auto* unattendedRow = new QHBoxLayout;
    unattended_ = new QLabel(this);
    unattended_->setObjectName(QStringLiteral("home-unattended"));
    unattended_->setWordWrap(true);
    unattendedRow->addWidget(unattended_, 1);
    resume_ = makeButton(ButtonKind::Text, QStringLiteral("Resume"), QStringLiteral("home-unattended-resume"),
                         this);
    connect(resume_, &QPushButton::clicked, this, &ThisDeskPanel::resumeUnattended);
    unattendedRow->addWidget(resume_);
    body()->addLayout(unattendedRow);
    hostStatus_ = new HostStatus(this);
    connect(hostStatus_, &HostStatus::dismissed, this, &ThisDeskPanel::hostNoticeDismissed);
    body()->addWidget(hostStatus_);
    // Lines that come and go leave the rest in place.
    body()->addStretch();
    retranslate();
}

void ThisDeskPanel::retranslate() {
    setButtonText(*copy_, corvane::tr(QStringLiteral("Copy ID")));
    shownButtons_.clear();
}

void ThisDeskPanel::render(const HubView& hub, const QDateTime& now) {
    deskId_->setText(shownDeskId(hub.publicId));
    setReaderName(*deskId_, deskId_->text());
    note_->setText(deskIdNote(hub));
    placeButtons(homeButtons(hub));
    copy_->setVisible(!hub.publicId.isEmpty());
    const UnattendedLine line = unattendedLine(hub);
    unattended_->setText(line.text);
    unattended_->setObjectName(line.resume ? QStringLiteral("home-unattended-paused")
                                           : QStringLiteral("home-unattended"));
    setTextRole(*unattended_, line.role);
    resume_->setVisible(line.resume);
    hostStatus_->render(hub, now);
}

void ThisDeskPanel::placeButtons(const std::vector<HomeButton>& buttons) {
    if (buttons == shownButtons_) {
        return;
    }
    // Keeps the focus on a button that only changed its state.
    if (buttons.size() == shownButtons_.size()) {
        bool sameKeys = true;
        for (size_t i = 0; i < buttons.size(); ++i) {
            sameKeys = sameKeys && buttons[i].key == shownButtons_[i].key &&
                       buttons[i].kind == shownButtons_[i].kind;
        }
        if (sameKeys) {
            for (size_t i = 0; i < buttons.size(); ++i) {
                setButtonText(*buttons_[int(i)], buttons[i].text);
                buttons_[int(i)]->setEnabled(buttons[i].enabled);
            }
            shownButtons_ = buttons;
            return;
        }
    }
    qDeleteAll(buttons_);
    buttons_.clear();
    int at = 0;
    for (const HomeButton& spec : buttons) {
        QPushButton* button = makeButton(spec.kind, spec.text, spec.key, this);
        button->setEnabled(spec.enabled);
        const HomeAction action = spec.action;
        connect(button, &QPushButton::clicked, this, [this, action] { emit actionChosen(action); });
        buttonRow_->insertWidget(at++, button);
        buttons_.append(button);
    }
    shownButtons_ = buttons;
}

}  // namespace corvane::ui
