#pragma once
// Kept chat: each session's messages written, as they come, to a text file of its own in one
// folder. A header names the partner and the session's start; each message is one time-stamped
// line with its further lines indented; past 5000 messages or 5 MiB of entries a closing line
// ends the file. Files are created exclusively under unique names, never over an existing one.
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

namespace corvane {

struct TranscriptMessage {
    QString sessionId;
    QString peerName;    // as the session names the partner
    QString peerDeskId;  // in groups; empty when unknown
    QDateTime sessionStart;
    bool mine = false;
    QDateTime at;
    QString text;
};

class TranscriptWriter {
public:
    static constexpr int kMaxMessages = 5000;
    static constexpr qint64 kMaxBytes = 5 * 1024 * 1024;

    explicit TranscriptWriter(QString folder);
    const QString& folder() const { return folder_; }

    // Writes one message into its session's file (made with the header on the session's first
    // message) and flushes it. Throws files::FileSystemError when the folder or the file cannot
    // be made or written; later appends are tried again as usual.
    void append(const TranscriptMessage& message);

private:
    struct Count {
        int messages = 0;
        qint64 bytes = 0;
    };

    QString folder_;
    QHash<QString, QString> files_;  // session id -> path
    QHash<QString, Count> counts_;
    QSet<QString> full_;
};

// The lines as the writer puts them into a file, each ending in a line feed.
QString transcriptHeader(const QString& peerName, const QString& peerDeskId, const QDateTime& start);
QString transcriptEntry(const QString& peerName, bool mine, const QDateTime& at, const QString& text);
// The name as the file shows it: cleaned, or "the other desk" when nothing is left.
QString transcriptPeer(const QString& peerName);
QString transcriptClosingLine();

}  // namespace corvane
