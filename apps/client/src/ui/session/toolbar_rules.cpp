#include "ui/session/toolbar_rules.h"

#include <algorithm>

#include "locale/language.h"
#include "ui/host/host_texts.h"

namespace corvane::ui {

SoundButton soundButton(const ToolbarFacts& facts) {
    const bool narrow = facts.windowWidth < kNarrowSoundWidth;
    const QString asking = narrow ? QStringLiteral("Asking…") : QStringLiteral("Asking for sound…");
    const QString request = narrow ? QStringLiteral("Get sound") : QStringLiteral("Request sound");
    SoundButton button;
    // The request texts count before the host said it answers, so that its answer does not move
    // the row.
    button.widthTexts = {tr(QStringLiteral("Mute")), tr(QStringLiteral("Unmute")), asking, request};
    if (facts.listening) {
        button.text = facts.remoteAudioOn ? tr(QStringLiteral("Mute")) : tr(QStringLiteral("Unmute"));
        button.speaker = facts.remoteAudioOn;
        button.enabled = true;
    } else if (facts.hostAnswersSound) {
        const bool blocked = !facts.soundBlocked.isEmpty();
        button.text = facts.askingForSound ? asking : request;
        button.enabled = !facts.askingForSound && !blocked;
        button.tooltip = blocked ? facts.soundBlocked : QString();
    } else {
        button.text = tr(QStringLiteral("Mute"));
    }
    return button;
}

ToolbarView toolbarView(const ToolbarFacts& facts) {
    ToolbarView view;
    view.chatName = chatFilesAccessibleName(facts.unreadChat, facts.fileOfferWaiting);
    view.chatBadge = chatBadgeText(facts.unreadChat, facts.fileOfferWaiting).value_or(QString());
    if (facts.host) {
        view.role = RoleChip::ScreenPreview;
        return view;
    }
    view.role = facts.control ? RoleChip::ControlEnabled : RoleChip::ViewOnly;
    if (facts.live && !facts.signedIn) {
        view.signingIn = true;
        return view;
    }
    const bool picture = facts.live && facts.signedIn;
    view.keyboard = {true, facts.control};
    view.releaseKeys = {true, facts.control};
    view.minimizeHost = {true, facts.control};
    view.minimizeWithText = facts.windowWidth >= kMinimizeTextWidth;
    view.sendClipboard = facts.maySendClipboard;
    view.getClipboard = facts.mayGetClipboard;
    view.clipboard = {true, view.sendClipboard || view.getClipboard};
    view.soundButton = soundButton(facts);
    view.sound = {true, view.soundButton.enabled};
    view.actualSize = {true, picture};
    view.actualSizeText =
        facts.actualSize ? tr(QStringLiteral("Fit to window")) : tr(QStringLiteral("Actual size"));
    view.fullscreen = {true, picture};
    const bool screenshots = facts.screenshotsOffered && facts.desktop;
    view.screenshot = {screenshots, screenshots && picture && facts.videoWidth >= 1};
    if (!facts.notice.isEmpty()) {
        view.status = StatusLine{QStringLiteral("session-notice"), facts.notice};
    } else if (facts.clipboardStatus.isEmpty() && facts.surfaceHasKeyboard && facts.control) {
        view.status = StatusLine{QStringLiteral("keyboard-hint"), keyboardHint(facts.desktop)};
    } else {
        view.status = StatusLine{QStringLiteral("toolbar-status"), facts.clipboardStatus};
    }
    view.statusRoomFor = facts.control ? keyboardHint(facts.desktop) : QString();
    view.quality = picture && facts.peerHasQuality;
    return view;
}

QString keyboardHint(bool desktop) {
    return desktop ? QStringLiteral(
                         "Keys go to the remote desk. Press Ctrl+Alt+Shift to use Corvane's own controls.")
                   : QStringLiteral("Tap clicks, drag drags. Use Keyboard to type.");
}

namespace {

// The row's width with the first `icons` labels given way and the status line taking `status`
// beside them (nothing of it with 0).
int rowWidth(const ToolbarRoom& room, qsizetype icons, int status) {
    int width = room.fixed;
    int count = room.fixedCount;
    for (qsizetype i = 0; i < room.labels.size(); ++i) {
        width += i < icons ? room.labels[i].icon : room.labels[i].labelled;
        ++count;
    }
    if (status > 0) {
        width += status;
        ++count;
    }
    return width + std::max(0, count - 1) * room.spacing;
}

// The fewest labels that give way for the row to fit; all of them when even that is not enough.
qsizetype iconsNeeded(const ToolbarRoom& room, int status) {
    qsizetype icons = 0;
    while (icons < room.labels.size() && rowWidth(room, icons, status) > room.available) {
        ++icons;
    }
    return icons;
}

}  // namespace

ToolbarFit fitToolbar(const ToolbarRoom& room) {
    ToolbarFit fit;
    qsizetype icons = iconsNeeded(room, room.statusWhole);
    if (rowWidth(room, icons, room.statusWhole) > room.available && room.statusWhole > 0) {
        fit.status = StatusPlace::Cut;
        icons = iconsNeeded(room, room.statusLeast);
        if (rowWidth(room, icons, room.statusLeast) > room.available) {
            fit.status = StatusPlace::UnderButtons;
            icons = iconsNeeded(room, 0);
        }
    }
    for (qsizetype i = 0; i < icons; ++i) {
        fit.iconOnly << room.labels[i].key;
    }
    return fit;
}

int wrappedWidth(const QString& text, int lines, const std::function<int(const QString&)>& advance) {
    const int whole = advance(text);
    if (lines <= 1) {
        return whole;
    }
    // Each break between words splits the text into a first line and the rest; the rest is
    // broken again for the lines left.
    int narrowest = whole;
    for (qsizetype at = text.indexOf(QLatin1Char(' ')); at >= 0;
         at = text.indexOf(QLatin1Char(' '), at + 1)) {
        const int first = advance(text.left(at));
        if (first >= narrowest) {
            break;
        }
        narrowest = std::min(narrowest, std::max(first, wrappedWidth(text.mid(at + 1), lines - 1, advance)));
    }
    return narrowest;
}

QStringList qualityModes() {
    return {QStringLiteral("auto"), QStringLiteral("quality"), QStringLiteral("speed")};
}

QString qualityLabel(const QString& mode) {
    if (mode == QLatin1String("quality")) {
        return QStringLiteral("Best quality");
    }
    if (mode == QLatin1String("speed")) {
        return QStringLiteral("Best speed");
    }
    return QStringLiteral("Auto");
}

QString qualityItemText(const QString& mode) {
    return mode == QLatin1String("auto") ? qualityLabel(mode) + QStringLiteral(" (default)")
                                         : qualityLabel(mode);
}

QString qualityAnchorText(const QString& mode) {
    return QStringLiteral("Quality: ") + qualityLabel(mode) + QStringLiteral(" ▾");
}

}  // namespace corvane::ui
