#pragma once
// Clipboard text between the two desks of a session, only on an explicit action: the controller
// asks for the host's text or sends its own, the host sends its own; nothing is synchronised in
// the background. Lives with the desk client: its status line stays until the next session, its
// open requests end with the session.
#include <QString>
#include <QStringList>
#include <functional>

#include <nlohmann/json.hpp>

namespace corvane {

namespace platform {
class Clipboard;
}

// What the desk client provides.
struct ClipboardPort {
    // This side hosts the current session.
    std::function<bool()> host;
    // Whether text may leave (sending) or arrive on this side now.
    std::function<bool(bool sending)> direction;
    // Puts a message on the control channel; false when the channel could not take it.
    std::function<bool(const nlohmann::ordered_json&)> send;
    // This desk's authenticator secret; empty when none is stored. It never leaves the desk.
    std::function<QString()> authenticatorSecret;
    std::function<void()> changed;
};

class ClipboardExchange {
public:
    ClipboardExchange(platform::Clipboard& clipboard, ClipboardPort port);

    // Controller: asks for the host's clipboard text. Throws StateError when the session does not
    // let text come this way, or the request could not be sent.
    void request();
    // Sends this desk's clipboard text; a text that may not go becomes the status line instead.
    // Throws StateError when the session does not let text go this way.
    void sendOwn();
    // Host: answers the controller's "clipboard.request" with its id.
    void answerRequest(const nlohmann::ordered_json& message);
    // A "clipboard" from the partner lands on this desk's clipboard.
    void receive(const nlohmann::ordered_json& message);
    // Controller: the host could not answer a request.
    void receiveUnavailable(const nlohmann::ordered_json& message);

    const QString& status() const { return status_; }
    const QStringList& openRequests() const { return requests_; }
    // A new session: no status, no open requests.
    void clear();
    // The session ended, or the controller may no longer read the host's clipboard.
    void dropRequests() { requests_.clear(); }

private:
    void setStatus(const QString& text);

    platform::Clipboard& clipboard_;
    ClipboardPort port_;
    QString status_;
    QStringList requests_;  // oldest first
};

}  // namespace corvane
