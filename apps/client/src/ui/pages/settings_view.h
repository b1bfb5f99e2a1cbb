#pragma once
// What the Settings page shows as functions of the hub's facts: which panels it has and in which
// order, the rows of "This desk" (helpers, "Save name", the control server and relay-only rules,
// the fingerprint line), the capability lines and the inactivity choices.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace corvane::ui {

// The page's panels in their fixed order.
enum class SettingsPanel {
    Account,
    WakeOnLan,
    ThisDesk,
    Capabilities,
    Inactivity,
    Unattended,
    General,
    Privacy,
};
std::vector<SettingsPanel> settingsPanels(bool accountsOn);

// The desk name field's edit: the typed text (none before the first change).
struct NameEdit {
    std::optional<QString> draft;
    std::optional<QString> saveError;
    bool saving = false;
};

struct DeskNameRow {
    QString helper;
    std::optional<QString> error;
    bool saveShown = false;
    bool saveEnabled = false;
    QString saveText;
};
DeskNameRow deskNameRow(const NameEdit& edit, bool online, const QString& deviceName);
// While offline, a valid typed name becomes the desk's name at once; none when it does not.
std::optional<QString> offlineNameTakes(const QString& text, bool online);

QString controlServerHelper(bool online);

// The relay-only switch can change while the client has no session or only a requested one.
bool relayOnlyEnabled(bool hasSession, bool pending);

// "This device's identity fingerprint" line: the fingerprint, else the key's error, else
// "Not generated yet".
QString fingerprintText(const QString& fingerprint, const QString& identityError);

// The rows of "Platform capabilities" after its title.
struct CapabilityFacts {
    bool inputSupported = false;
    QString inputStatus;
    bool canShareAudio = false;
    QString audioUnavailableReason;
};
struct CapabilityLines {
    QStringList lines;                 // in order, the input line third
    std::optional<QString> inputNote;  // the probe's status under the input line
    QString warning;                   // the last line, in the warning colour
};
CapabilityLines capabilityLines(const CapabilityFacts& facts);

// The inactivity limit's choices in minutes (0 is off), their labels, and the one shown for a
// limit (a value that is not a choice shows "Off").
const std::vector<int>& inactivityChoices();
QString inactivityLabel(int minutes);
int inactivityIndex(int minutes);

}  // namespace corvane::ui
