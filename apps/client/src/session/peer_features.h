#pragma once
// What each side of a session tells the other it can do, in its "features" control message, and
// the cleaning of the sound reason a host gives with it.
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include <nlohmann/json.hpp>

namespace corvane {

struct PeerFeatures {
    QSet<QString> names;
    std::optional<QString> sound;  // from a host: "available" or "unavailable"
    QString soundReason;           // empty unless sound is "unavailable"

    bool has(const QString& name) const { return names.contains(name); }
};

// The names this build announces: only what it really answers, so a peer never waits for a reply
// that cannot come.
QStringList announcedFeatures();

// This side's "features" message; a host gives its sound availability, and a reason when it has
// none.
nlohmann::ordered_json featuresMessage(std::optional<bool> soundAvailable, const QString& reason = {});

// One line of at most 200 UTF-16 units: runs of control and format characters and of white space
// become one blank, the ends are trimmed.
QString cleanSoundText(const QString& text);
// The same for any value: a text as it is, none as the empty text, anything else as its JSON.
QString cleanSoundText(const nlohmann::ordered_json& value);

// A valid "features" message read, or none when any part breaks a rule: at most 32 names of at
// most 64 characters of a-z, 0-9 and dots; "sound" absent, "available" or "unavailable";
// "soundReason" absent or a text.
std::optional<PeerFeatures> readFeatures(const nlohmann::ordered_json& message);

}  // namespace corvane
