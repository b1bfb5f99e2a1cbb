#pragma once
// Leaving the app for an update: the exiting mark, the session requests declined on the way out
// and the calls that carry those declines, and the quitting sequence itself.
#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <chrono>
#include <functional>

#include <nlohmann/json.hpp>

namespace corvane::update {

class UpdateExit : public QObject {
    Q_OBJECT
public:
    bool exiting() const { return exiting_; }
    void setExiting(bool exiting) { exiting_ = exiting; }

    // Session requests that arrived from the service and still wait to be handled.
    QSet<QString> queuedRequestIds;
    // A server message joins the queue: a "session.requested" is remembered by its session's id.
    void noteQueued(const nlohmann::ordered_json& message);

    // Leaving begins: the mark, then every request still queued goes to decline.
    void begin(const std::function<void(const QString& id)>& decline);
    // Declines a request on the way out, once, unless it is the session the client already has;
    // post starts the call that tells the service.
    void decline(const QString& id, bool ownSession, const std::function<QCoro::Task<>()>& post);

    // True the first time an id is declined on the way out; each is declined once.
    bool markDeclined(const QString& id);
    // Runs a decline call; the quitting sequence waits for the calls still under way.
    void track(QCoro::Task<> call);
    int pendingDeclines() const { return pending_; }

    // Waits for every decline call under way, at most for the limit; false when the limit passed.
    QCoro::Task<bool> declinesSettled(std::chrono::milliseconds limit);

    // The sequence: begin (the mark, queued requests declined), a short pause, the decline calls
    // (at most 2 s), close (every session ended), then the process ends with exit code 0.
    QCoro::Task<> leave(std::function<void()> begin, std::function<QCoro::Task<>()> close,
                        std::function<void(int)> exitProcess);

signals:
    void declineDone();

private:
    bool exiting_ = false;
    int pending_ = 0;
    QSet<QString> declined_;
};

}  // namespace corvane::update
