#pragma once
// Two guards a dialog can carry: Escape runs the dialog's own cancel instead of just closing it,
// and a dialog that belongs to a session closes when that session is no longer the client's.
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QDialog;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class EscapeCancels : public QObject {
    Q_OBJECT
public:
    EscapeCancels(std::function<void()> onCancel, QDialog& child);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> onCancel_;
};

// The client's current session id as text; none without a session or an id.
std::optional<QString> currentSessionId(const DeskClient& client);
// The same, with an empty id taken as none.
std::optional<QString> knownSessionId(const DeskClient& client);

// Closes the dialog, after the current event and with no result (a refusal to its caller), as
// soon as the client's session id differs from the one it opened for.
class SessionBoundDialog : public QObject {
    Q_OBJECT
public:
    SessionBoundDialog(DeskClient& client, std::optional<QString> sessionId, QDialog& child);
    bool closing() const { return closing_; }

private:
    void clientChanged();

    QPointer<DeskClient> client_;
    std::optional<QString> sessionId_;
    QDialog& child_;
    bool closing_ = false;
};

}  // namespace corvane::ui
