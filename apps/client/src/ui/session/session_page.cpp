#include "ui/session/session_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "desk/desk_client.h"
#include "theme/palette.h"
#include "theme/text_role.h"
#include "ui/elements/named_focus.h"
#include "ui/elements/reader_text.h"
#include "ui/session/remote_surface.h"
#include "ui/session/session_texts.h"
#include "ui/session/session_toolbar.h"

namespace corvane::ui {

SessionPage::SessionPage(DeskClient& client, RunAction run, QWidget* parent)
    : QWidget(parent), run_(std::move(run)) {
    setObjectName(QStringLiteral("session-page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The controller's line about the host trusting this device, across the top.
    trustNotice_ = new QLabel(this);
    trustNotice_->setObjectName(QStringLiteral("enroll-notice"));
    trustNotice_->setWordWrap(true);
    trustNotice_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    trustNotice_->setAutoFillBackground(true);
    trustNotice_->setContentsMargins(16, 8, 16, 8);
    trustNotice_->setStyleSheet(
        QStringLiteral("#enroll-notice { background: %1; }").arg(corvane::palette().sessionTint.name()));
    setTextRole(*trustNotice_, TextRole::Text);
    trustNotice_->hide();
    column->addWidget(trustNotice_);
    row_ = new QHBoxLayout;
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    column->addLayout(row_, 1);
    side_ = new QFrame(this);
    side_->setObjectName(QStringLiteral("chat-side-panel"));
    side_->setFixedWidth(kSidePanelWidth);
    side_->setStyleSheet(
        QStringLiteral("#chat-side-panel { background: %1; border-left: 1px solid %2; }")
            .arg(corvane::palette().surfacePanel.name(), corvane::palette().surfaceBorder.name()));
    auto* sideColumn = new QVBoxLayout(side_);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    row_->addWidget(side_);
    side_->hide();
    setClient(client);
}

void SessionPage::setClient(DeskClient& client) {
    if (client_ == &client && surface_ != nullptr) {
        return;
    }
    client_ = &client;
    QObject::disconnect(clientLink_);
    clientLink_ = connect(&client, &DeskClient::changed, this, &SessionPage::showTrustNotice);
    showTrustNotice();
    showSurface(new RemoteSurface(client, this));
}

void SessionPage::showTrustNotice() {
    const QString text = client_ != nullptr ? client_->trustNotice() : QString();
    trustNotice_->setText(text);
    setReaderName(*trustNotice_, text);
    trustNotice_->setVisible(!text.isEmpty());
}

void SessionPage::showSurface(RemoteSurface* surface) {
    // The old view lets go of what its host holds as it goes.
    delete surface_;
    surface_ = surface;
    surface_->setActualSize(actualSize_);
    surface_->setFullscreen(fullscreen_);
    connect(surface_, &RemoteSurface::keyboardBack, this, &SessionPage::keyboardBack);
    connect(surface_, &RemoteSurface::keyboardChanged, this, &SessionPage::keyboardChanged);
    connect(surface_, &RemoteSurface::leaveFullscreen, this, &SessionPage::leaveFullscreen);
    row_->insertWidget(0, surface_, 1);
}

void SessionPage::setActualSize(bool on) {
    actualSize_ = on;
    surface_->setActualSize(on);
}

void SessionPage::setFullscreen(bool on) {
    fullscreen_ = on;
    surface_->setFullscreen(on);
}

void SessionPage::takeBackSurface() {
    if (surface_->parent() != this) {
        surface_->setParent(this);
        row_->insertWidget(0, surface_, 1);
        surface_->show();
    }
}

void SessionPage::setChatPanel(QWidget* panel) {
    side_->layout()->addWidget(panel);
}

void SessionPage::setFocusRefuge(QWidget* refuge) {
    refuge_ = refuge;
}

void SessionPage::setChatOpen(bool open) {
    chatOpen_ = open;
    if (!open) {
        // Closed, the panel has no focus to take back when it opens again.
        focusRefuge_.forget();
    }
    syncSidePanel();
}

void SessionPage::syncSidePanel() {
    const bool shown = sidePanelShown(chatOpen_, width());
    if (shown == !side_->isHidden()) {
        return;
    }
    if (!shown) {
        // Hidden with the focus, the panel would leave it to whatever comes next in Tab order: the
        // session banner's stop button, which Space or Enter would press. It goes to the control
        // that brings the chat back instead, or to the remote view; and back into the panel when
        // only the width hid it and it shows again.
        QWidget* refuge = refuge_ != nullptr && namedControl(*refuge_) ? refuge_.data() : surface_;
        focusRefuge_.areaHiding(*side_, *refuge, chatOpen_);
    }
    side_->setVisible(shown);
    if (shown) {
        focusRefuge_.areaShown(*side_);
    }
}

void SessionPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    syncSidePanel();
    emit sessionWidthChanged(width());
}

void connectSessionViews(SessionPage& page, SessionToolbar& toolbar) {
    QObject::connect(&toolbar, &SessionToolbar::actualSizeToggled, &page, [&page](bool on) {
        page.setActualSize(on);
        QTimer::singleShot(0, &page, [&page] { page.surface()->focusIfFree(); });
    });
    QObject::connect(&page, &SessionPage::keyboardChanged, &toolbar, &SessionToolbar::setSurfaceHasKeyboard);
    page.setFocusRefuge(toolbar.chatButton());
    page.setActualSize(toolbar.actualSize());
}

}  // namespace corvane::ui
