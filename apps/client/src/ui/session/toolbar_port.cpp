#include "ui/session/toolbar_port.h"

#include <QPointer>

#include "desk/desk_client.h"
#include "rtc/video_renderer.h"
#include "ui/session/chat_attention.h"

namespace corvane::ui {

namespace {

void actOn(DeskClient& client, ToolbarAction action, const QString& mode) {
    switch (action) {
        case ToolbarAction::RequestSound:
            client.requestSound();
            break;
        case ToolbarAction::ToggleSound:
            client.toggleRemoteAudio();
            break;
        case ToolbarAction::SendClipboard:
            client.sendClipboard();
            break;
        case ToolbarAction::GetClipboard:
            client.requestClipboard();
            break;
        case ToolbarAction::QualityMode:
            client.setQualityMode(mode);
            break;
        case ToolbarAction::MinimizeHost:
            client.minimizeHostApp();
            break;
    }
}

}  // namespace

ToolbarFacts clientFacts(DeskClient& client) {
    ToolbarFacts facts;
    facts.host = client.host();
    facts.live = client.active();
    facts.signedIn = !client.awaitingAuth();
    facts.control = client.canControl();
    facts.videoWidth = client.videoRenderer() != nullptr ? client.videoRenderer()->frameSize().width() : 0;
    const ChatAttention chat = chatAttention(client);
    facts.unreadChat = chat.unread;
    facts.fileOfferWaiting = chat.offerWaiting;
    if (facts.host) {
        return facts;
    }
    facts.maySendClipboard = client.clipboardDirection(true);
    facts.mayGetClipboard = client.clipboardDirection(false);
    facts.clipboardStatus = client.clipboardStatus();
    facts.hostAnswersSound = client.hostAnswersSound();
    if (facts.hostAnswersSound) {
        facts.soundBlocked = client.soundRequestBlocked();
    }
    const std::optional<SoundRequest> asked = client.soundRequest();
    facts.askingForSound = asked && asked->state == QLatin1String("asking");
    facts.listening =
        client.hasRemoteAudio() && client.capabilities().contains(QStringLiteral("audio.listen"));
    facts.remoteAudioOn = !client.remoteAudioMuted();
    facts.peerHasQuality = client.peerFeatures().has(QStringLiteral("quality"));
    facts.qualityMode = client.qualityMode();
    return facts;
}

ToolbarPort toolbarPortOf(DeskClient& client) {
    const QPointer<DeskClient> self(&client);
    return ToolbarPort{
        .facts = [self] { return self ? clientFacts(*self) : ToolbarFacts{}; },
        .releaseKeys =
            [self] {
                if (self) {
                    self->releaseKeys();
                }
            },
        .act =
            [self](ToolbarAction action, const QString& mode) {
                if (self) {
                    actOn(*self, action, mode);
                }
            },
    };
}

}  // namespace corvane::ui
