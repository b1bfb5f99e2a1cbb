#pragma once
// The capability words of a session and the host's consent choice that grants them.
#include <QSet>
#include <QStringList>

namespace corvane {

// The capability that lets the controller's keyboard and mouse act on the host.
inline const QString kControlCapability = QStringLiteral("input.control");

// All eight, in the order a controller requests them.
const QStringList& allCapabilities();

// The host's answer to an attended request.
struct ConsentChoice {
    bool control = false;
    bool chat = true;
    bool filesToHost = true;
    bool filesFromHost = true;
    bool clipboardToHost = false;
    bool clipboardFromHost = false;
    bool audio = false;

    // "screen.view" always, then the allowed ones.
    QStringList capabilities() const;
};

// What the host grants: the offered ids (in their order) that were requested, chosen, and can
// work here (control only on an eligible screen, sound only when it is shared).
QStringList consentGrant(bool soundShared, const ConsentChoice& choice, bool controlAllowed,
                         const QStringList& offered, const QSet<QString>& requested);

// Whether files may move in a direction: the host sending (or the controller receiving) needs
// "files.receive", the other way "files.send".
bool directionAllowed(const QSet<QString>& capabilities, bool host, bool outgoing);

}  // namespace corvane
