#include "input/controller_input.h"

#include "input/key_values.h"

namespace corvane {
namespace {

const QString kTooMuchText = QStringLiteral(
    "At most 10000 characters can wait to be typed on the host; the rest of that text was not typed.");
const QString kControlLeftOut = QStringLiteral(
    "That text holds control characters that cannot be typed on the host; they were left out.");

bool isKeyEvent(const json::Json& event) {
    const json::Json* kind = json::member(event, "kind");
    return kind != nullptr && (*kind == "key_down" || *kind == "key_up");
}

json::Json releaseAll() {
    json::Json event = json::Json::object();
    event["kind"] = "release_all";
    return event;
}

// A typed character's event: members in the order kind, key, code.
json::Json typedKey(const char* kind, const std::string& character) {
    json::Json event = json::Json::object();
    event["kind"] = kind;
    event["key"] = character;
    event["code"] = "Unidentified";
    return event;
}

// A named key pressed and let go, as typed text: line breaks become Enter, tabs Tab.
InputPacer::Unit namedKey(const char* name) {
    return {keyMessage("key_down", name, name), keyMessage("key_up", name, name)};
}

struct TypedUnits {
    std::vector<InputPacer::Unit> units;
    bool controlLeftOut = false;
};

// "\r\n", "\n" and "\r" are one Enter each, "\t" is Tab; any other control character is left out.
TypedUnits typedUnits(const QString& text) {
    TypedUnits typed;
    const QList<uint> codePoints = text.toUcs4();
    for (qsizetype i = 0; i < codePoints.size(); ++i) {
        const char32_t codePoint = codePoints[i];
        if (codePoint == U'\r' || codePoint == U'\n') {
            if (codePoint == U'\r' && i + 1 < codePoints.size() && codePoints[i + 1] == U'\n') {
                ++i;
            }
            typed.units.push_back(namedKey("Enter"));
        } else if (codePoint == U'\t') {
            typed.units.push_back(namedKey("Tab"));
        } else if (QChar::category(codePoint) == QChar::Other_Control) {
            typed.controlLeftOut = true;
        } else {
            const std::string character = QString::fromUcs4(&codePoint, 1).toStdString();
            typed.units.push_back({typedKey("key_down", character), typedKey("key_up", character)});
        }
    }
    return typed;
}

}  // namespace

json::Json inputMessage(std::int64_t permissionEpoch, std::int64_t seq, const json::Json& event) {
    json::Json message = json::Json::object();
    message["v"] = 1;
    message["type"] = "input";
    message["permissionEpoch"] = permissionEpoch;
    message["seq"] = seq;
    message["event"] = event;
    return message;
}

QString typingProgress(int sent, int total) {
    return QStringLiteral("Typing %1 of %2…").arg(sent).arg(total);
}

QString typingStopped(int sent, int total) {
    return QStringLiteral("Stopped after %1 of %2 characters.").arg(sent).arg(total);
}

ControllerInput::ControllerInput(ControllerInputPort port, const MonotonicClock& clock)
    : port_(std::move(port)),
      pacer_(std::make_unique<InputPacer>([this](const InputPacer::Unit& unit) { return sendPaced(unit); },
                                          kMaxQueuedEvents, clock, [this] { pacerTypingChanged(); })) {}

void ControllerInput::sendInput(const json::Json& event) {
    if (!port_.canSend()) {
        return;
    }
    if (!pacer_->isEmpty() && port_.sessionId() == typingSessionId_ && isKeyEvent(event)) {
        pacer_->add({InputPacer::Unit{event}});
        return;
    }
    port_.sendNow(event);
}

void ControllerInput::typeText(const QString& text) {
    if (!port_.canSend() || text.isEmpty()) {
        return;
    }
    const QString sessionId = port_.sessionId();
    if (typingSessionId_ != sessionId) {
        pacer_->clear();
        typingSessionId_ = sessionId;
    }
    if (typingStatus_.startsWith(QStringLiteral("Stopped "))) {
        setTypingStatus({});
    }
    TypedUnits typed = typedUnits(text);
    if (typed.controlLeftOut) {
        port_.notify(kControlLeftOut);
    }
    if (!typed.units.empty() && pacer_->add(std::move(typed.units), true) > 0) {
        port_.notify(kTooMuchText);
    }
}

void ControllerInput::stopTyping() {
    const int waiting = pacer_->textWaiting();
    const int sent = pacer_->textSent();
    const bool anyWaited = !pacer_->isEmpty();
    pacer_->clear();
    if (waiting > 0) {
        setTypingStatus(typingStopped(sent, waiting + sent));
    }
    if (anyWaited && port_.canSend()) {
        port_.sendNow(releaseAll());
    }
}

void ControllerInput::releaseKeys() {
    stopTyping();
    sendInput(releaseAll());
}

void ControllerInput::inputBlocked(const QString& reason) {
    if (reason == QLatin1String("host_secure_desktop") || reason == QLatin1String("host_secure_input") ||
        reason == QLatin1String("host_busy")) {
        stopTyping();
    } else if (reason == QLatin1String("host_confirming")) {
        pacer_->clear();
    }
}

void ControllerInput::clearTypingStatus() {
    setTypingStatus({});
}

bool ControllerInput::sendPaced(const InputPacer::Unit& unit) {
    if (!port_.canSend() || port_.sessionId() != typingSessionId_) {
        return false;
    }
    for (const auto& event : unit) {
        port_.sendNow(event);
    }
    return true;
}

void ControllerInput::pacerTypingChanged() {
    const int waiting = pacer_->textWaiting();
    if (waiting > 0) {
        setTypingStatus(typingProgress(pacer_->textSent(), waiting + pacer_->textSent()));
    } else if (typingStatus_.startsWith(QStringLiteral("Typing "))) {
        setTypingStatus({});
    }
}

void ControllerInput::setTypingStatus(const QString& text) {
    if (typingStatus_ == text) {
        return;
    }
    typingStatus_ = text;
    if (port_.typingChanged) {
        port_.typingChanged();
    }
}

}  // namespace corvane
