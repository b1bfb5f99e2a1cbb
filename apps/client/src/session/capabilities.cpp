#include "session/capabilities.h"

namespace corvane {

const QStringList& allCapabilities() {
    static const QStringList all{"screen.view",   "input.control",  "chat",           "files.send",
                                 "files.receive", "clipboard.read", "clipboard.write", "audio.listen"};
    return all;
}

QStringList ConsentChoice::capabilities() const {
    QStringList ids{QStringLiteral("screen.view")};
    const std::pair<bool, const char*> flags[] = {
        {control, "input.control"},           {chat, "chat"},
        {filesToHost, "files.send"},          {filesFromHost, "files.receive"},
        {clipboardToHost, "clipboard.write"}, {clipboardFromHost, "clipboard.read"},
        {audio, "audio.listen"}};
    for (const auto& [on, id] : flags) {
        if (on) {
            ids << QString::fromLatin1(id);
        }
    }
    return ids;
}

QStringList consentGrant(bool soundShared, const ConsentChoice& choice, bool controlAllowed,
                         const QStringList& offered, const QSet<QString>& requested) {
    const QStringList chosen = choice.capabilities();
    QStringList grant;
    for (const QString& id : offered) {
        if (!requested.contains(id) || !chosen.contains(id)) {
            continue;
        }
        if ((id == QLatin1String("input.control") && !controlAllowed) ||
            (id == QLatin1String("audio.listen") && !soundShared)) {
            continue;
        }
        grant << id;
    }
    return grant;
}

bool directionAllowed(const QSet<QString>& capabilities, bool host, bool outgoing) {
    return capabilities.contains(host == outgoing ? QStringLiteral("files.receive") : QStringLiteral("files.send"));
}

}  // namespace corvane
