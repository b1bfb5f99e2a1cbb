#pragma once
// The REST exchanges one owner has under way. The owner closes them before it goes: each one still
// waiting fails at once with NetworkError (Kind::Aborted), so whatever awaits it carries on while
// the owner is still whole, and any begun afterwards fails without being sent. An exchange left
// open would wait for a reply that dies with its network manager, and keep every coroutine frame
// awaiting it, none of which could ever be resumed safely.
#include <QObject>

namespace corvane {

class RestExchanges : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void closeAll() {
        if (!closed_) {
            closed_ = true;
            emit closing();
        }
    }
    bool closed() const { return closed_; }

signals:
    // Emitted once, by closeAll(); the exchanges end inside the emission.
    void closing();

private:
    bool closed_ = false;
};

}  // namespace corvane
