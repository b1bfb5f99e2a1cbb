#pragma once
// One running corvane_client per user session. The first start holds an advisory lock on a file in
// the user's runtime folder and listens on a local socket beside it; a later start finds the lock
// taken, asks the first to bring its window up (unless it was started with "--background") and
// ends. The lock belongs to the open file, so the system drops it when its holder dies: a lock
// file left behind by a crash does not stop the next start.
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>

namespace corvane::runner {

class SingleInstance : public QObject {
public:
    // `folder` is where the lock file and the socket live (the user's runtime folder).
    explicit SingleInstance(QString folder, QObject* parent = nullptr);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock. True: this is the first instance (also when the lock cannot be made at all,
    // so a broken runtime folder never keeps the program from starting).
    bool claim();
    // First instance only: listens for raise requests and calls `raise` for each.
    void serve(std::function<void()> raise);
    // Second instance only: asks the first to raise its window and waits a short while for it to
    // confirm. Nothing else is forwarded; a first instance without a window yet is no failure.
    void askFirstToRaise() const;

    // The user's runtime folder ($XDG_RUNTIME_DIR, else Qt's runtime location).
    static QString runtimeFolder();

private:
    QString lockPath() const;
    QString socketPath() const;

    QString folder_;
    int lockFd_ = -1;
    QLocalServer server_;
    std::function<void()> raise_;
};

}  // namespace corvane::runner
