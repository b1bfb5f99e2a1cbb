#include "ui/chat/chat_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "desk/desk_client.h"
#include "locale/language.h"
#include "theme/palette.h"
#include "theme/text_role.h"
#include "ui/chat/chat_panel_rules.h"
#include "ui/elements/buttons.h"
#include "ui/elements/chat_bubble.h"
#include "ui/elements/dialog_guards.h"
#include "ui/elements/line_icons.h"
#include "ui/elements/reader_text.h"
#include "ui/elements/text_field.h"
#include "ui/session/file_transfer_block.h"

namespace corvane::ui {

namespace {

QToolButton* iconButton(const QString& key, const QString& label, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(key);
    button->setToolTip(label);
    setReaderName(*button, label);
    return button;
}

QCoro::Task<> offerOn(QPointer<DeskClient> client) {
    if (client) {
        co_await client->files().offerFile();
    }
}

}  // namespace

ChatPanel::ChatPanel(DeskClient& client, RunAction run, QWidget* parent)
    : QWidget(parent), run_(std::move(run)) {
    setObjectName(QStringLiteral("chat-panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 12);

    auto* header = new QHBoxLayout();
    auto* title = new QLabel(corvane::tr(QStringLiteral("Chat & files")), this);
    title->setObjectName(QStringLiteral("chat-title"));
    setTextRole(*title, TextRole::Text);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    header->addWidget(title, 1);
    close_ = iconButton(QStringLiteral("chat-close"), corvane::tr(QStringLiteral("Close chat")), this);
    connect(close_, &QToolButton::clicked, this, &ChatPanel::closeRequested);
    header->addWidget(close_);
    column->addLayout(header);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("chat-messages"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The messages stand on the panel's own background.
    scroll_->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // The messages, then the lines of finished files: both scroll, so neither pushes the other away.
    auto* list = new QWidget(scroll_);
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    bubbles_ = new QVBoxLayout;
    bubbles_->setContentsMargins(0, 0, 0, 0);
    listColumn->addLayout(bubbles_);
    logSlot_ = new QVBoxLayout;
    logSlot_->setContentsMargins(0, 0, 0, 0);
    listColumn->addLayout(logSlot_);
    listColumn->addStretch(1);
    scroll_->setWidget(list);
    // The list rests at the newest message.
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, scroll_,
            [this](int, int maximum) { scroll_->verticalScrollBar()->setValue(maximum); });
    column->addWidget(scroll_, 1);

    filesSlot_ = new QWidget(this);
    filesSlot_->setLayout(new QVBoxLayout());
    filesSlot_->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(filesSlot_);

    auto* composerRow = new QHBoxLayout();
    field_ = new TextField(QStringLiteral("chat-composer"), QString(), this);
    composerRow->addWidget(field_, 1);
    connect(&field_->edit(), &QLineEdit::textChanged, this, [this] { field_->setError(std::nullopt); });
    connect(&field_->edit(), &QLineEdit::returnPressed, this, &ChatPanel::send);
    sendMessage_ = iconButton(QStringLiteral("chat-send"), corvane::tr(QStringLiteral("Send message")), this);
    connect(sendMessage_, &QToolButton::clicked, this, &ChatPanel::send);
    composerRow->addWidget(sendMessage_, 0, Qt::AlignTop);
    column->addLayout(composerRow);

    sendFile_ = makeButton(ButtonKind::Outlined, corvane::tr(QStringLiteral("Send file")),
                           QStringLiteral("send-file"), this);
    connect(sendFile_, &QPushButton::clicked, this, [this] {
        QPointer<DeskClient> client = client_;
        run_([client]() -> QCoro::Task<> { return offerOn(client); });
    });
    column->addWidget(sendFile_, 0, Qt::AlignLeft);

    paintIcons();
    setClient(client);
}

void ChatPanel::paintIcons() {
    const Palette& p = corvane::palette();
    iconsFor_ = &p;
    close_->setIcon(lineIcon(LineIcon::Close, p.textColor));
    sendMessage_->setIcon(lineIcon(LineIcon::Send, p.accent));
    sendFile_->setIcon(lineIcon(LineIcon::File, p.accent));
}

void ChatPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && iconsFor_ != &corvane::palette()) {
        paintIcons();
    }
}

void ChatPanel::setClient(DeskClient& client) {
    if (client_ == &client) {
        return;
    }
    disconnect(clientChanged_);
    client_ = &client;
    clientChanged_ = connect(&client, &DeskClient::changed, this, &ChatPanel::refresh);
    delete files_;
    const QPointer<DeskClient> named = &client;
    files_ = new FileTransferBlock(
        client.files(), [named] { return named ? named->peerName() : QString(); }, run_, filesSlot_);
    filesSlot_->layout()->addWidget(files_);
    logSlot_->addWidget(files_->logLines());
    dropBubbles(shown_.size());
    syncComposer();
    refresh();
}

void ChatPanel::syncComposer() {
    QLineEdit& edit = field_->edit();
    ComposerValue current;
    current.text = edit.text();
    current.cursor = edit.cursorPosition();
    if (edit.hasSelectedText()) {
        current.selectionStart = edit.selectionStart();
        current.selectionLength = static_cast<int>(edit.selectedText().size());
    }
    const std::optional<ComposerValue> next = stash_.moveTo(currentSessionId(*client_), current);
    if (!next) {
        return;
    }
    edit.setText(next->text);
    if (next->selectionStart >= 0) {
        edit.setSelection(next->selectionStart, next->selectionLength);
    } else {
        edit.setCursorPosition(next->cursor);
    }
    field_->setError(std::nullopt);
}

QLineEdit& ChatPanel::composer() const {
    return field_->edit();
}

void ChatPanel::focusComposer() {
    field_->edit().setFocus(Qt::OtherFocusReason);
}

void ChatPanel::refresh() {
    if (!client_) {
        return;
    }
    const bool canChat = client_->canChat();
    field_->setHint(composerHint(canChat, client_->active()));
    field_->edit().setEnabled(canChat);
    sendMessage_->setEnabled(canChat);
    sendFile_->setEnabled(client_->files().fileDirection(true));
    showMessages();
}

void ChatPanel::showMessages() {
    const QList<ChatEntry>& messages = client_->chatMessages();
    const ChatListChange change = chatListChange(shown_, messages);
    dropBubbles(change.dropped);
    for (qsizetype i = change.addedFrom; i < messages.size(); ++i) {
        const ChatEntry& entry = messages.at(i);
        const QString sender = entry.self ? corvane::tr(QStringLiteral("You")) : entry.sender;
        const std::optional<QDateTime> time =
            entry.at.isValid() ? std::optional<QDateTime>(entry.at) : std::nullopt;
        bubbles_->addWidget(new ChatBubble(entry.text, sender, entry.self, time, scroll_->widget()));
        shown_.append(entry);
    }
    // A stop of Tab (its keys scroll it), so it says what it is.
    setReaderName(*scroll_, chatListName(shown_.size()));
}

void ChatPanel::dropBubbles(qsizetype count) {
    for (qsizetype i = 0; i < count; ++i) {
        QLayoutItem* item = bubbles_->takeAt(0);
        delete item->widget();
        delete item;
    }
    shown_.remove(0, count);
}

void ChatPanel::send() {
    if (!client_) {
        return;
    }
    const std::optional<QString> typedFor = stash_.session();
    syncComposer();
    if (typedFor && typedFor != stash_.session()) {
        return;  // the text was another session's and has been put away
    }
    const QString text = field_->edit().text();
    switch (composerStep(text)) {
        case ComposerStep::Nothing:
            break;
        case ComposerStep::Send:
            if (client_->chat(text)) {
                field_->edit().clear();
            } else {
                field_->setError(chatNotSentText());
            }
            break;
        case ComposerStep::TooLong:
            field_->setError(corvane::tr(QStringLiteral("Message exceeds 16 KiB.")));
            break;
    }
    focusComposer();
}

}  // namespace corvane::ui
