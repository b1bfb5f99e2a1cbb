#include "ui/host/consent_options.h"

#include "locale/language.h"

namespace corvane::ui {

namespace {

struct OptionText {
    const char* capability;
    const char* title;
    const char* explanation;
    bool ConsentChoice::*flag;
};

const OptionText kConsentOptions[] = {
    {"input.control", "Allow keyboard and mouse", "On by default. Switch off to let them only view",
     &ConsentChoice::control},
    {"chat", "Allow session chat", "Messages in this session only", &ConsentChoice::chat},
    {"files.send", "Allow files sent to this desk", "You accept each file before it is saved",
     &ConsentChoice::filesToHost},
    {"files.receive", "Allow sending files from this desk", "Only files you choose to send",
     &ConsentChoice::filesFromHost},
    {"clipboard.write", "Accept clipboard text from them",
     "Their text is placed on this clipboard. Off by default", &ConsentChoice::clipboardToHost},
    {"clipboard.read", "Let them read this clipboard on request",
     "The text on this clipboard is sent when they ask. Off by default", &ConsentChoice::clipboardFromHost},
    {"audio.listen", "Share computer audio",
     "Sends what this computer plays. Off by default. Only this computer's sound is sent, never the "
     "microphone. "
     "Your desktop may show Corvane as recording sound until the session ends.",
     &ConsentChoice::audio},
};

const OptionText* optionFor(const QString& capability) {
    for (const OptionText& option : kConsentOptions) {
        if (capability == QLatin1String(option.capability)) {
            return &option;
        }
    }
    return nullptr;
}

}  // namespace

ConsentChoice startingConsentChoice() {
    ConsentChoice choice;
    choice.control = true;
    choice.chat = true;
    choice.filesToHost = true;
    choice.filesFromHost = true;
    choice.clipboardToHost = false;
    choice.clipboardFromHost = false;
    choice.audio = false;
    return choice;
}

bool choiceFlag(const ConsentChoice& choice, const QString& capability) {
    const OptionText* option = optionFor(capability);
    return option != nullptr && choice.*(option->flag);
}

ConsentChoice withChoiceFlag(ConsentChoice choice, const QString& capability, bool on) {
    if (const OptionText* option = optionFor(capability)) {
        choice.*(option->flag) = on;
    }
    return choice;
}

QList<ConsentOption> consentOptions(const ConsentFacts& facts, const ConsentChoice& choice) {
    QList<ConsentOption> options;
    for (const OptionText& text : kConsentOptions) {
        const QString capability = QString::fromLatin1(text.capability);
        const bool control = capability == QLatin1String("input.control");
        const bool offered = facts.requested.contains(capability) && facts.local.contains(capability) &&
                             (!control || facts.inputSupported);
        if (capability == QLatin1String("audio.listen") && !offered) {
            continue;
        }
        ConsentOption option;
        option.capability = capability;
        option.title = corvane::tr(QString::fromUtf8(text.title));
        option.offered = offered;
        option.ticked = offered && choice.*(text.flag);
        if (offered) {
            option.explanation = corvane::tr(QString::fromUtf8(text.explanation));
        } else if (control) {
            option.explanation = facts.inputStatus;
        } else {
            option.explanation = corvane::tr(QStringLiteral("Not requested or not available here"));
        }
        options << option;
    }
    return options;
}

bool consentAcceptEnabled(const ConsentFacts& facts) {
    return !facts.updateRequired;
}

}  // namespace corvane::ui
