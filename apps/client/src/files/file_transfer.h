#pragma once
// File transfer of one desk client: the files channel's messages both ways, the file offered to
// this desk and the one it sends, the send queue with its busy retries and pause, and what happens
// to a verified file (written to Downloads on the host, kept for its person to save elsewhere).
//
// It belongs to the client for the client's whole life and follows its sessions: the client tells
// it when a session starts and ends, hands it the session's files channel, and tells it when the
// session's capabilities changed. Everything runs on the event loop; reading and hashing a file to
// send run on a worker.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>

#include "corvane/async/serial_chain.h"
#include "corvane/json/strict.h"
#include "corvane/time/monotonic_clock.h"
#include "files/incoming_file.h"

namespace corvane::files {

class FilesLink;

// One line of the session's file log.
struct FileLogEntry {
    bool outgoing = false;
    QString name;
    QString text;
    std::optional<QString> folder;  // a received file written there by the Downloads writer
    std::optional<QString> folderLabel;
};

// A verified file not saved yet.
struct ReceivedFile {
    QString sessionId;
    QString name;
    QByteArray bytes;
    QString transferId;
    bool toldNotSaved = false;
};

// What the desk client provides.
struct FileTransferPort {
    std::function<QString()> sessionId;  // empty without a session
    std::function<bool()> pending;
    std::function<bool()> host;
    std::function<bool()> hostAuthorized;
    std::function<bool()> sessionUnattended;
    std::function<QSet<QString>()> capabilities;
    std::function<std::optional<QString>()> peerRawName;
    std::function<QString()> peerName;
    std::function<void()> noteActivity;
    std::function<void(const QString&)> notify;       // a desktop notice
    std::function<void(const QString&)> localNotify;  // a notice inside the application
    std::function<void()> changed;
    // The unattended grant of the session lets files in without asking.
    std::function<bool()> grantAllowsFiles;
};

class FileTransfer : public QObject {
    Q_OBJECT
public:
    // What of the files channel may wait while an earlier frame is handled (a file being written
    // out, an offer being checked): a partner never makes this desk hold more.
    static constexpr int kMaxWaitingFrames = 1024;
    static constexpr qint64 kMaxWaitingBytes = 16 * 1024 * 1024;

    FileTransfer(FileTransferPort port, const MonotonicClock& clock, QObject* parent = nullptr);
    ~FileTransfer() override;

    // ---- the client's calls ---------------------------------------------------------------------
    void sessionStarted();
    void sessionEnded();
    // The files channel of the session sessionId; its frames are handled one after another.
    void attach(FilesLink* link, const QString& sessionId);
    // The session's capabilities changed: transfers in a direction no longer allowed stop and the
    // peer is told.
    void permissionsChanged();

    // ---- what the files panel reads -------------------------------------------------------------
    const QString& status() const { return status_; }
    const QList<FileLogEntry>& log() const { return log_; }
    const IncomingFile* incomingFile() const { return incoming_.get(); }
    const std::optional<ReceivedFile>& keptFile() const { return kept_; }
    bool savingFile() const { return saving_; }
    const std::optional<FileLogEntry>& lastSaved() const { return lastSaved_; }
    int savedCount() const { return savedCount_; }
    bool acceptAllFiles() const { return acceptAll_; }
    bool acceptsFilesWithoutAsking() const;
    bool grantTakesFiles() const;
    bool offerIsProgram() const;
    std::optional<QString> sendingTransferId() const { return sendingId_; }
    const QString& sendingName() const { return sendingName_; }
    // How much of the file this desk sends has gone, in percent, once the partner took it.
    std::optional<int> sendingPercent() const;
    int queueLength() const { return static_cast<int>(queue_.size()); }
    // Frames of the files channel waiting for an earlier one to be handled.
    int waitingFrames() const { return waitingFrames_; }
    bool sendPaused() const { return paused_; }
    bool queueWaitsForBusy() const { return busyTimer_.isActive(); }
    bool offering() const { return offering_; }
    // The session's files channel is open.
    bool channelOpen() const;
    // Whether files may go now: sending true for this desk sending.
    bool fileDirection(bool sending) const;

    // ---- the files panel's actions (failures carry the sentence to show) ------------------------
    void acceptFile(bool accept, bool all = false);
    QCoro::Task<> offerFile();
    QCoro::Task<> sendFiles(QStringList paths, std::optional<QString> sessionId = std::nullopt);
    void sendNext();
    void stopSendQueue();
    int dropSendQueue();
    void cancelFile();
    QCoro::Task<> saveReceivedFile();
    void discardReceivedFile();

    // ---- replaceable platform parts -------------------------------------------------------------
    std::function<QCoro::Task<QStringList>()> pickFiles;
    std::function<QCoro::Task<std::optional<QString>>(QString suggestedName)> chooseSaveLocation;
    std::function<std::optional<QString>()> downloadsDirectory;
    std::function<std::optional<qint64>(const QString& folder)> freeBytes;
    // Asked before an existing file is replaced; without it nothing is replaced.
    std::function<QCoro::Task<bool>(QString path)> confirmReplace;
    std::function<bool(const QString& path)> markSaved;
    std::function<double()> busyJitter;
    // For tests: sees every outgoing chunk before it is sent (offset in the file, the chunk).
    std::function<void(qint64 offset, QByteArray& chunk)> chunkFilter;

signals:
    void changed();

private:
    struct LastCancel {
        std::chrono::milliseconds at;
        bool sending;
        QString sessionId;
    };

    // channel
    void frame(const QString* text, const QByteArray* binary, QPointer<FilesLink> link, QString sessionId);
    QCoro::Task<> handleFrame(std::optional<QString> text, std::optional<QByteArray> binary,
                              QString sessionId);
    void binaryFrame(const QByteArray& chunk);
    QCoro::Task<bool> textFrame(QString text, QString sessionId);
    void send(const json::Json& message);
    void sendQuietly(const json::Json& message);
    void refuseOffer(const QString& transferId, const QString& reason);
    void handlingFailed(std::exception_ptr failure, const QString& sessionId);
    // A frame found the waiting ones at their bound: it is dropped, and the line says so.
    void overwhelmed();
    void notifyChanged();

    // receiving
    QCoro::Task<bool> receiveOffer(json::Json message);
    QCoro::Task<> complete(QString sessionId);
    void receiveCancel(const json::Json& message, const QString& sessionId);
    std::optional<QString> withoutAskingStop(qint64 size) const;
    QStringList stopWithdrawnTransfers();
    void tellCancelled(const QStringList& ids);
    QStringList cancelWithdrawnTransfers();
    void kickQueueLater();

    // sending
    void kickQueue();
    QCoro::Task<> offerNext();
    QCoro::Task<> offerOne(QString path, QString sessionId);
    QCoro::Task<> sendChunks(QString transferId, std::shared_ptr<const QByteArray> bytes);
    bool chunksCurrent(const QString& transferId, const FilesLink* link, const QString& sessionId) const;
    void stopChunks(const QString& transferId, const QString& sessionId);
    bool reactToAnswer(const QString& type, const json::Json& message);
    // The unanswered offer of this desk steps back for the partner's crossing offer.
    void giveWayTo(const json::Json& offer);
    void waitForBusy(const QString& path, const QString& name);
    void resetQueueWaits();
    void clearSending();
    void appendLog(FileLogEntry entry);
    QString failureText(std::exception_ptr failure) const;

    // saving
    QCoro::Task<std::optional<QString>> writeToDownloads(ReceivedFile file, bool withoutAsking, bool quiet);
    void tellNotSaved(ReceivedFile& file);

    FileTransferPort port_;
    const MonotonicClock& clock_;
    QPointer<FilesLink> link_;
    QString linkSessionId_;
    SerialChain frames_;
    int waitingFrames_ = 0;  // frames in frames_ whose turn has not come
    qint64 waitingBytes_ = 0;
    bool overwhelmed_ = false;  // frames were dropped since the waiting ones were last under the bound

    // receiving
    std::unique_ptr<IncomingFile> incoming_;
    QString status_;
    QList<FileLogEntry> log_;
    bool acceptAll_ = false;
    int withoutAskingCount_ = 0;
    qint64 withoutAskingBytes_ = 0;
    QSet<QString> withoutAskingIds_;
    std::optional<QString> grantTransferId_;
    bool grantFilesStopped_ = false;
    int receivePercent_ = -1;
    std::optional<LastCancel> lastCancel_;
    std::optional<ReceivedFile> kept_;
    bool saving_ = false;
    std::optional<FileLogEntry> lastSaved_;
    int savedCount_ = 0;

    // sending
    std::optional<QString> sendingId_;
    std::shared_ptr<const QByteArray> sendingBytes_;
    std::optional<QString> sendingFile_;
    bool sendingAccepted_ = false;
    QString sendingName_;
    int sendPercent_ = -1;
    QStringList queue_;
    std::optional<QString> queueSessionId_;
    bool paused_ = false;
    QTimer busyTimer_;
    QString busyArmedSession_;
    std::optional<std::chrono::milliseconds> busySince_;
    int busyAttempts_ = 0;
    bool offering_ = false;
    QString deliveredName_;
    std::optional<QString> deliveredId_;
};

}  // namespace corvane::files
