#include "ui/session/toolbar_port.h"

#include <QPointer>

#include "rtc/video_renderer.h"
#include "service/desk_client.h"

namespace corvane::ui {

ToolbarFacts clientFacts(const DeskClient& client) {
    ToolbarFacts facts;
    facts.host = client.host();
    facts.live = client.active();
    facts.signedIn = !client.awaitingAuth();
    facts.control = client.canControl();
    facts.videoWidth = client.videoRenderer() != nullptr ? client.videoRenderer()->frameSize().width() : 0;
    if (facts.host) {
        return facts;
    }
    const QSet<QString> granted = client.capabilities();
    facts.maySendClipboard = facts.live && granted.contains(QStringLiteral("clipboard.write"));
    facts.mayGetClipboard = facts.live && granted.contains(QStringLiteral("clipboard.read"));
    const PeerFeatures& peer = client.peerFeatures();
    facts.hostAnswersSound =
        facts.live && facts.signedIn && client.peerConnected() && peer.has(QStringLiteral("sound.request"));
    if (peer.sound == QLatin1String("unavailable")) {
        facts.soundBlocked = peer.soundReason.isEmpty()
                                 ? QStringLiteral("This computer cannot share its sound.")
                                 : peer.soundReason;
    }
    facts.listening = client.remoteAudio() != nullptr && granted.contains(QStringLiteral("audio.listen"));
    facts.peerHasQuality = peer.has(QStringLiteral("quality"));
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
    };
}

}  // namespace corvane::ui
