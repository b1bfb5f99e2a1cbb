#include "ui/host/sound_request_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "desk/desk_client.h"
#include "locale/language.h"
#include "sound/sound_rules.h"
#include "theme/palette.h"
#include "ui/elements/dialog_card.h"
#include "ui/elements/dialog_guards.h"
#include "ui/elements/line_icons.h"
#include "ui/elements/reader_text.h"
#include "ui/host/dialog_lines.h"
#include "ui/host/dialog_wait.h"
#include "ui/host/host_style.h"

namespace corvane::ui {

namespace {

constexpr int kSoundContentWidth = 420;

using SoundAnswer = std::shared_ptr<std::optional<bool>>;

QLabel* soundText(const QString& text, QDialog* dialog) {
    auto* label = new QLabel(text, dialog);
    label->setWordWrap(true);
    label->setFixedWidth(kSoundContentWidth);
    return label;
}

QDialog* soundRequestWindow(QWidget* parent, DeskClient& client, const QString& name, bool paused,
                            const SoundAnswer& answer) {
    auto* dialog = new QDialog(parent);
    frameAsCard(*dialog);
    dialog->setObjectName(QStringLiteral("sound-request"));
    dialog->setModal(true);
    const Palette& p = corvane::palette();
    dialog->setStyleSheet(hostSheet(p, p.surfacePanel, QStringLiteral("QDialog#sound-request")));
    const QString title = soundPromptText(name);
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    auto* icon = new QLabel(dialog);
    icon->setPixmap(lineIconPixmap(LineIcon::Speaker, p.warningColor, 32, dialog->devicePixelRatioF()));
    layout->addWidget(icon);
    QLabel* heading = dialogHeading(title, *dialog);
    heading->setObjectName(QStringLiteral("sound-request-title"));
    heading->setFixedWidth(kSoundContentWidth);
    layout->addWidget(heading);
    layout->addWidget(
        soundText(QStringLiteral("They hear what this computer plays. You can stop it any time. Only "
                                 "this computer's sound is sent, never the microphone. Your desktop may "
                                 "show Corvane as recording sound until the session ends."),
                  dialog));
    if (paused) {
        addPausedInputNote(*layout, *dialog)->setObjectName(QStringLiteral("sound-request-paused"));
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* deny = new QPushButton(corvane::tr(QStringLiteral("Deny")), dialog);
    deny->setObjectName(QStringLiteral("sound-request-deny"));
    setReaderName(*deny, deny->text());
    auto refuse = [dialog, answer] {
        *answer = false;
        dialog->reject();
    };
    QObject::connect(deny, &QPushButton::clicked, dialog, refuse);
    buttons->addWidget(deny);
    auto* allow = new QPushButton(corvane::tr(QStringLiteral("Allow")), dialog);
    allow->setObjectName(QStringLiteral("sound-request-allow"));
    setReaderName(*allow, allow->text());
    allow->setProperty("primary", true);
    QObject::connect(allow, &QPushButton::clicked, dialog, [dialog, answer] {
        *answer = true;
        dialog->accept();
    });
    buttons->addWidget(allow);
    layout->addLayout(buttons);
    new EscapeCancels(refuse, *dialog);
    new SessionBoundDialog(client, currentSessionId(client), *dialog);
    return dialog;
}

QCoro::Task<> askSoundInto(QPointer<QDialog> dialog) {
    if (dialog) {
        co_await openAndWait(dialog);
    }
}

}  // namespace

QCoro::Task<std::optional<bool>> askSoundRequest(QWidget* parent, DeskClient& client, QString name,
                                                 std::function<void(QDialog*)> shown) {
    const bool live = client.remoteControlLive();
    const std::optional<QString> session = currentSessionId(client);
    auto answer = std::make_shared<std::optional<bool>>();
    QPointer<QDialog> dialog = soundRequestWindow(parent, client, name, live, answer);
    if (shown) {
        shown(dialog);
    }
    if (live && session) {
        std::function<QCoro::Task<>()> ask = [dialog] { return askSoundInto(dialog); };
        co_await client.pauseRemoteInputWhile(ask, session);
    } else {
        co_await askSoundInto(dialog);
    }
    if (dialog) {
        dialog->deleteLater();
    }
    co_return *answer;
}

}  // namespace corvane::ui
