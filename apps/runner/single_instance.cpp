#include "single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <cerrno>

namespace corvane::runner {

namespace {

constexpr int kRaiseWaitMs = 2000;
const QByteArray kRaiseRequest = QByteArrayLiteral("raise\n");
const QByteArray kRaiseDone = QByteArrayLiteral("raised\n");

}  // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {}

SingleInstance::~SingleInstance() {
    server_.close();
    if (lockFd_ >= 0) {
        ::close(lockFd_);
    }
}

QString SingleInstance::runtimeFolder() {
    const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
    if (!folder.isEmpty()) {
        return QFile::decodeName(folder);
    }
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString SingleInstance::lockPath() const {
    return QDir(folder_).filePath(QStringLiteral("corvane-desk.lock"));
}

QString SingleInstance::socketPath() const {
    return QDir(folder_).filePath(QStringLiteral("corvane-desk.socket"));
}

bool SingleInstance::claim() {
    QDir folder(folder_);
    if (!folder.exists() && folder.mkpath(QStringLiteral("."))) {
        QFile::setPermissions(folder_,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QByteArray path = QFile::encodeName(lockPath());
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool taken = errno == EWOULDBLOCK;
        ::close(fd);
        return !taken;
    }
    lockFd_ = fd;
    // The holder's process id, for whoever looks; the lock itself is what counts.
    const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written =
            ::write(fd, pid.constData(), static_cast<size_t>(pid.size()));
    }
    return true;
}

void SingleInstance::serve(std::function<void()> raise) {
    raise_ = std::move(raise);
    // Only the lock holder gets here, so a socket file that is still there was left by a crash.
    QLocalServer::removeServer(socketPath());
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(socketPath())) {
        return;
    }
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (!socket->canReadLine()) {
                    return;
                }
                if (socket->readLine() == kRaiseRequest && raise_) {
                    raise_();
                }
                socket->write(kRaiseDone);
                socket->disconnectFromServer();
            });
        }
    });
}

void SingleInstance::askFirstToRaise() const {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(kRaiseWaitMs)) {
        return;
    }
    socket.write(kRaiseRequest);
    socket.waitForBytesWritten(kRaiseWaitMs);
    // Wait for the first to confirm, so that its window is up by the time this start ends.
    while (!socket.canReadLine() && socket.waitForReadyRead(kRaiseWaitMs)) {
    }
}

}  // namespace corvane::runner
