#include "ui/session/remote_keyboard_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "desk/desk_client.h"
#include "locale/language.h"
#include "theme/app_theme.h"
#include "theme/palette.h"
#include "theme/text_role.h"
#include "ui/elements/buttons.h"
#include "ui/elements/dialog_card.h"
#include "ui/elements/reader_text.h"
#include "ui/session/flow_row.h"
#include "ui/session/remote_keys.h"
#include "ui/session/surface_input.h"

namespace corvane::ui {

namespace {

constexpr int kContentWidth = 440;
constexpr int kNarrowKey = 96;
constexpr int kWideKey = 128;

struct KeyPlace {
    int row;
    int column;
};

// Where a single key stands in the keyboard's rows (a grid with a free column between).
KeyPlace keyPlace(const QString& key) {
    if (key == QLatin1String("key-Escape")) {
        return {0, 0};
    }
    if (key == QLatin1String("key-Backspace")) {
        return {0, 2};
    }
    if (key == QLatin1String("key-Tab")) {
        return {1, 0};
    }
    return {1, 2};
}

QLabel* smallMuted(const QString& text, const QString& key, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(key);
    QFont font = label->font();
    font.setPointSizeF(13 * 0.75);
    label->setFont(font);
    setTextRole(*label, TextRole::Muted);
    return label;
}

}  // namespace

RemoteKeyboardDialog::RemoteKeyboardDialog(KeyboardPort port, std::function<void()> afterClose,
                                           QWidget* parent)
    : QDialog(parent), port_(std::move(port)), afterClose_(std::move(afterClose)) {
    frameAsCard(*this);
    setObjectName(QStringLiteral("remote-keyboard"));
    setWindowTitle(QStringLiteral("Remote keyboard"));
    setReaderName(*this, windowTitle());
    // A dialog is a window of its own, which the main window's colours do not reach.
    setPalette(appColors(corvane::palette()));
    setAutoFillBackground(true);
    if (!port_.typing()) {
        port_.clearTypingStatus();
    }
    auto* column = new QVBoxLayout(this);
    column->setSpacing(8);
    auto* heading = dialogTitle(windowTitle(), this);
    heading->setObjectName(QStringLiteral("remote-keyboard-title"));
    column->addWidget(heading);
    column->addSpacing(4);

    auto* caption = new QLabel(QStringLiteral("Type text"), this);
    setTextRole(*caption, TextRole::Text);
    column->addWidget(caption);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("remote-keyboard-text"));
    setReaderName(*text_, QStringLiteral("Type text"));
    setReaderDescription(*text_, QStringLiteral("What you type or paste here is typed on the remote desk."));
    // Tab moves on to the buttons; a pasted tab still reaches the host.
    text_->setTabChangesFocus(true);
    text_->setFixedSize(kContentWidth, text_->fontMetrics().lineSpacing() * 3 + 16);
    caption->setBuddy(text_);
    const Palette& colours = corvane::palette();
    text_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3;"
                                        " border-radius: 6px; padding: 4px; }"
                                        "QPlainTextEdit:focus { border: 2px solid %4; }")
                             .arg(colours.surfacePanel.name(), colours.textColor.name(),
                                  colours.surfaceBorder.name(), colours.cream.name()));
    connect(text_, &QPlainTextEdit::textChanged, this, &RemoteKeyboardDialog::textEdited);
    column->addWidget(text_);

    progress_ = smallMuted(QStringLiteral(" "), QStringLiteral("typing-progress"), this);
    column->addWidget(progress_);

    // The single keys where a keyboard has them: Escape over Tab at the left, Backspace over Enter
    // at the right; then the combinations as a row of their own.
    auto* keys = new QGridLayout;
    keys->setHorizontalSpacing(8);
    keys->setVerticalSpacing(8);
    keys->setColumnStretch(1, 1);
    // Created row by row, so Tab moves through them as they stand.
    std::vector<RemoteKeyButton> rows = singleKeyButtons();
    std::stable_sort(rows.begin(), rows.end(), [](const RemoteKeyButton& a, const RemoteKeyButton& b) {
        const KeyPlace pa = keyPlace(a.key);
        const KeyPlace pb = keyPlace(b.key);
        return std::pair(pa.row, pa.column) < std::pair(pb.row, pb.column);
    });
    for (const RemoteKeyButton& button : rows) {
        const KeyPlace place = keyPlace(button.key);
        QPushButton* cap = keyButton(button, this);
        cap->setMinimumWidth(place.column == 0 ? kNarrowKey : kWideKey);
        keys->addWidget(cap, place.row, place.column);
    }
    column->addLayout(keys);

    column->addSpacing(12 - column->spacing());
    column->addWidget(smallMuted(QStringLiteral("Key combinations"), QStringLiteral("combo-caption"), this));
    column->addSpacing(6 - column->spacing());
    auto* combos = new QWidget(this);
    auto* comboRow = new FlowRow(8, 8, combos, Qt::AlignLeft);
    for (const RemoteKeyButton& button : comboButtons()) {
        comboRow->addWidget(keyButton(button, combos));
    }
    auto* release = makeButton(ButtonKind::Text, corvane::tr(QStringLiteral("Release keys")),
                               QStringLiteral("combo-release"), combos);
    connect(release, &QPushButton::clicked, this, [this] { port_.releaseKeys(); });
    comboRow->addWidget(release);
    combos->setFixedWidth(kContentWidth);
    column->addWidget(combos);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    stop_ = makeButton(ButtonKind::Text, QStringLiteral("Stop typing"), QStringLiteral("stop-typing"), this);
    connect(stop_, &QPushButton::clicked, this, [this] {
        port_.stopTyping();
        refresh();
    });
    actions->addWidget(stop_);
    auto* done =
        makeButton(ButtonKind::Text, QStringLiteral("Done"), QStringLiteral("remote-keyboard-done"), this);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    actions->addWidget(done);
    column->addLayout(actions);

    connect(this, &QDialog::finished, this, &RemoteKeyboardDialog::closed);
    if (port_.follow) {
        port_.follow(this, [this] { refresh(); });
    }
    refresh();
    text_->setFocus(Qt::OtherFocusReason);
}

QPushButton* RemoteKeyboardDialog::keyButton(const RemoteKeyButton& button, QWidget* parent) {
    // A key looks like one: an outlined cap.
    auto* result = makeButton(ButtonKind::Outlined, button.text, button.key, parent);
    result->setToolTip(button.tooltip);
    result->setAutoDefault(false);
    const std::vector<KeyPair> keys = button.keys;
    connect(result, &QPushButton::clicked, this, [this, keys] {
        for (const json::Json& event : keyCombinationEvents(keys)) {
            port_.sendInput(event);
        }
    });
    return result;
}

void RemoteKeyboardDialog::textEdited() {
    const QString text = text_->toPlainText();
    if (text.isEmpty()) {
        return;
    }
    // Each typed or pasted piece is sent once; the field stays empty.
    text_->clear();
    port_.typeText(text);
    refresh();
}

void RemoteKeyboardDialog::refresh() {
    const QString status = port_.typingStatus();
    progress_->setText(status.isEmpty() ? QStringLiteral(" ") : status);
    setReaderName(*progress_, status);
    stop_->setVisible(port_.typing());
}

void RemoteKeyboardDialog::closed() {
    port_.stopTyping();
    port_.sendInput(releaseAll());
    if (afterClose_) {
        afterClose_();
    }
}

}  // namespace corvane::ui

namespace corvane::ui {

RemoteKeyboardDialog* openRemoteKeyboard(DeskClient& client, QWidget* parent,
                                         std::function<void()> afterClose) {
    auto* dialog = new RemoteKeyboardDialog(keyboardPortOf(client), std::move(afterClose), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(&client, &DeskClient::changed, dialog, [dialog, &client] {
        if (!client.canControl() && dialog->isVisible()) {
            QTimer::singleShot(0, dialog, &QDialog::reject);
        }
    });
    dialog->open();
    return dialog;
}

}  // namespace corvane::ui
