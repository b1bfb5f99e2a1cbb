#pragma once
// What the consent dialog offers: one option per capability the host can grant, whether it can be
// chosen here and what it says, and the choice it starts from.
#include <QList>
#include <QString>
#include <QStringList>

#include "session/capabilities.h"

namespace corvane::ui {

// What the dialog reads of the request and of this desk.
struct ConsentFacts {
    QStringList requested;  // the session's "capabilities"
    QStringList local;      // what this desk can offer as host
    bool inputSupported = false;
    QString inputStatus;  // the input helper's status text, shown when keyboard and mouse cannot be offered
    bool updateRequired = false;
};

struct ConsentOption {
    QString capability;
    QString title;
    QString explanation;
    bool offered = false;
    bool ticked = false;  // an option that is not offered is never ticked
};

// Control, chat and files both ways on; the clipboard both ways and sound off.
ConsentChoice startingConsentChoice();
bool choiceFlag(const ConsentChoice& choice, const QString& capability);
// The choice with one flag changed; unknown capabilities change nothing.
ConsentChoice withChoiceFlag(ConsentChoice choice, const QString& capability, bool on);

// The options in the dialog's order. Sound is listed only when it is offered (requested, and this
// computer can share its sound); every other option is always listed.
QList<ConsentOption> consentOptions(const ConsentFacts& facts, const ConsentChoice& choice);
// Accepting is possible unless this version must be updated first.
bool consentAcceptEnabled(const ConsentFacts& facts);

}  // namespace corvane::ui
