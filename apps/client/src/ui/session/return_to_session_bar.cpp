#include "ui/session/return_to_session_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "desk/desk_client.h"
#include "theme/palette.h"
#include "ui/elements/reader_text.h"
#include "ui/session/session_texts.h"

namespace corvane::ui {

ReturnToSessionBar::ReturnToSessionBar(DeskClient& client, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("return-to-session-bar"));
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    text_ = new QLabel(this);
    text_->setWordWrap(true);
    row->addWidget(text_, 1);
    back_ = new QPushButton(this);
    back_->setObjectName(QStringLiteral("return-to-session"));
    back_->setFlat(true);
    connect(back_, &QPushButton::clicked, this, &ReturnToSessionBar::returnRequested);
    row->addWidget(back_);
    setClient(client);
}

void ReturnToSessionBar::setClient(DeskClient& client) {
    if (client_ == &client) {
        return;
    }
    disconnect(clientLink_);
    client_ = &client;
    clientLink_ = connect(&client, &DeskClient::changed, this, &ReturnToSessionBar::refresh);
    refresh();
}

void ReturnToSessionBar::refresh() {
    const Palette& colours = corvane::palette();
    setStyleSheet(QStringLiteral("#return-to-session-bar { background: %1; } QLabel { color: %2; }"
                                 "#return-to-session { color: %3; border: none; font-weight: 600; }")
                      .arg(colours.sessionTint.name(), colours.muted.name(), colours.accent.name()));
    if (!client_) {
        return;
    }
    text_->setText(returnBarText(client_->peerName(), client_->host(), client_->chatUnread()));
    setReaderName(*text_, text_->text());
    back_->setText(QStringLiteral("Return to session"));
    setReaderName(*back_, back_->text());
}

}  // namespace corvane::ui
