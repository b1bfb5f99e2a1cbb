#include "ui/pages/settings_view.h"

#include <algorithm>

#include "wire/names.h"

namespace corvane::ui {

std::vector<SettingsPanel> settingsPanels(bool accountsOn) {
    std::vector<SettingsPanel> panels;
    if (accountsOn) {
        panels = {SettingsPanel::Account, SettingsPanel::WakeOnLan};
    }
    for (SettingsPanel always :
         {SettingsPanel::ThisDesk, SettingsPanel::Capabilities, SettingsPanel::Inactivity,
          SettingsPanel::Unattended, SettingsPanel::General, SettingsPanel::Privacy}) {
        panels.push_back(always);
    }
    return panels;
}

DeskNameRow deskNameRow(const NameEdit& edit, bool online, const QString& deviceName) {
    DeskNameRow row;
    row.helper = online ? QStringLiteral("Shown to the people you connect with.")
                        : QStringLiteral("Used the next time this desk goes online.");
    const std::optional<QString> draftError = edit.draft ? nameError(*edit.draft) : std::nullopt;
    row.error = draftError ? draftError : edit.saveError;
    row.saveShown = online && edit.draft && edit.draft->trimmed() != deviceName;
    row.saveEnabled = row.saveShown && !draftError && !edit.saving;
    row.saveText = edit.saving ? QStringLiteral("Saving…") : QStringLiteral("Save name");
    return row;
}

std::optional<QString> offlineNameTakes(const QString& text, bool online) {
    if (online || nameError(text)) {
        return std::nullopt;
    }
    return text.trimmed();
}

QString controlServerHelper(bool online) {
    return online ? QStringLiteral("Go offline to change the control server.")
                  : QStringLiteral("HTTPS required; localhost HTTP allowed for development");
}

bool relayOnlyEnabled(bool hasSession, bool pending) {
    return !hasSession || pending;
}

QString fingerprintText(const QString& fingerprint, const QString& identityError) {
    if (!fingerprint.isEmpty()) {
        return fingerprint;
    }
    return identityError.isEmpty() ? QStringLiteral("Not generated yet") : identityError;
}

CapabilityLines capabilityLines(const CapabilityFacts& facts) {
    CapabilityLines out;
    out.lines << QStringLiteral("Attended screen sharing: available; OS permission required");
    QString input;
    if (facts.inputSupported) {
        input = QStringLiteral("available after approval");
    } else if (facts.inputStatus == QLatin1String("Checking local input support")) {
        input = QStringLiteral("checking…");
    } else {
        input = QStringLiteral("unavailable");
        out.inputNote = facts.inputStatus;
    }
    out.lines << QStringLiteral("Host keyboard & mouse: ") + input;
    out.lines << QStringLiteral("Receive files: save chooser");
    out.lines << QStringLiteral("Clipboard text: send, receive and share on request after approval");
    if (facts.canShareAudio) {
        out.lines << QStringLiteral(
            "Audio: shares this computer's output after approval, when the system offers it. Only this "
            "computer's sound is sent, never the microphone. Your desktop may show Corvane as recording "
            "sound until the session ends.");
    } else if (!facts.audioUnavailableReason.isEmpty()) {
        // The reason is a sentence of its own. Sound others share is played through the same sound
        // server, so nothing here promises that it plays.
        QString reason = facts.audioUnavailableReason.trimmed();
        if (!reason.endsWith(QLatin1Char('.'))) {
            reason += QLatin1Char('.');
        }
        out.lines << QStringLiteral("Audio: ") + reason;
    } else {
        out.lines << QStringLiteral(
            "Audio: this device does not share its own audio (it needs a PipeWire or PulseAudio sound "
            "server).");
    }
    out.warning = QStringLiteral(
        "Unattended access: available while you are signed in to this computer's desktop and it is "
        "unlocked; not a system service");
    return out;
}

const std::vector<int>& inactivityChoices() {
    static const std::vector<int> choices{0, 5, 10, 15, 30, 60};
    return choices;
}

QString inactivityLabel(int minutes) {
    return minutes == 0 ? QStringLiteral("Off") : QStringLiteral("%1 minutes").arg(minutes);
}

int inactivityIndex(int minutes) {
    const auto& choices = inactivityChoices();
    const auto found = std::find(choices.begin(), choices.end(), minutes);
    return found == choices.end() ? 0 : int(found - choices.begin());
}

}  // namespace corvane::ui
