#include "clipboard/clipboard_exchange.h"

#include <QDateTime>

#include "clipboard/clipboard_rules.h"
#include "core/errors.h"
#include "corvane/json/strict.h"
#include "platform/clipboard.h"
#include "session/shared_text.h"

namespace corvane {

namespace {

using Json = nlohmann::ordered_json;

const QString kChannelClosed = QStringLiteral("the connection to your partner is not open");

Json clipboardMessage(const QString& text, const std::optional<std::string>& inReplyTo) {
    Json message = {{"v", 1}, {"type", "clipboard"}, {"id", freshMessageId().toStdString()}};
    if (inReplyTo) {
        message["inReplyTo"] = *inReplyTo;
    }
    message["text"] = text.toStdString();
    message["sentAt"] = sentAtText(QDateTime::currentDateTime());
    return message;
}

}  // namespace

ClipboardExchange::ClipboardExchange(platform::Clipboard& clipboard, ClipboardPort port)
    : clipboard_(clipboard), port_(std::move(port)) {}

void ClipboardExchange::request() {
    if (port_.host() || !port_.direction(false)) {
        throw StateError(QStringLiteral("The host has not shared its clipboard"));
    }
    const QString id = freshMessageId();
    if (!port_.send({{"v", 1}, {"type", "clipboard.request"}, {"id", id.toStdString()}})) {
        throw StateError(QStringLiteral("The remote clipboard was not requested: ") + kChannelClosed);
    }
    requests_.append(id);
    while (requests_.size() > kMaxClipboardRequests) {
        requests_.removeFirst();
    }
    setStatus(QStringLiteral("Requesting the remote clipboard…"));
}

void ClipboardExchange::sendOwn() {
    if (!port_.direction(true)) {
        throw StateError(QStringLiteral("Clipboard sharing is not allowed in this direction"));
    }
    const QString text = clipboard_.text();
    if (const auto refusal = clipboardRefusal(text, port_.authenticatorSecret())) {
        setStatus(QStringLiteral("Clipboard text not sent: ") + sendRefusalText(*refusal));
    } else if (!port_.send(clipboardMessage(text, std::nullopt))) {
        setStatus(QStringLiteral("Clipboard text not sent: ") + kChannelClosed);
    } else {
        setStatus(QStringLiteral("Clipboard text sent"));
    }
}

void ClipboardExchange::answerRequest(const Json& message) {
    const auto id = json::text(message, "id", kMaxClipboardIdUnits);
    if (!port_.host() || !id) {
        return;
    }
    const auto unavailable = [&](const QString& reason) {
        port_.send({{"v", 1},
                    {"type", "clipboard.unavailable"},
                    {"inReplyTo", *id},
                    {"reason", reason.toStdString()}});
    };
    if (!port_.direction(true)) {
        unavailable(QStringLiteral("The host has not shared its clipboard"));
        return;
    }
    const QString text = clipboard_.text();
    if (const auto refusal = clipboardRefusal(text, port_.authenticatorSecret())) {
        unavailable(answerRefusalText(*refusal));
        return;
    }
    if (!port_.send(clipboardMessage(text, *id))) {
        setStatus(QStringLiteral("Clipboard text not sent: ") + kChannelClosed);
        return;
    }
    setStatus(QStringLiteral("Clipboard text shared with your partner on request"));
}

void ClipboardExchange::receive(const Json& message) {
    if (!validClipboard(message) || !port_.direction(false)) {
        return;
    }
    const bool host = port_.host();
    if (!host) {
        if (const auto reply = json::text(message, "inReplyTo", kMaxClipboardIdUnits)) {
            requests_.removeAll(QString::fromStdString(*reply));
        }
    }
    clipboard_.setText(QString::fromStdString(json::member(message, "text")->get<std::string>()));
    setStatus(host ? QStringLiteral("Partner text placed on this clipboard")
                   : QStringLiteral("Remote clipboard copied to this device"));
}

void ClipboardExchange::receiveUnavailable(const Json& message) {
    if (port_.host()) {
        return;
    }
    const auto reply = json::text(message, "inReplyTo", kMaxClipboardIdUnits);
    if (!reply || !requests_.removeOne(QString::fromStdString(*reply))) {
        return;
    }
    setStatus(unavailableStatus(message));
}

void ClipboardExchange::clear() {
    status_.clear();
    requests_.clear();
}

void ClipboardExchange::setStatus(const QString& text) {
    status_ = text;
    port_.changed();
}

}  // namespace corvane
