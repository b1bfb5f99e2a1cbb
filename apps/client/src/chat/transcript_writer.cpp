#include "chat/transcript_writer.h"

#include <QFile>
#include <cerrno>

#include "files/capture_names.h"
#include "files/disk_files.h"
#include "files/file_error.h"
#include "locale/time_zone.h"

namespace corvane {

namespace {

void appendTo(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        const int error = errno;
        throw files::FileSystemError(QStringLiteral("Could not write the file"), path, error);
    }
}

}  // namespace

QString transcriptPeer(const QString& peerName) {
    const QString name = files::transcriptName(peerName);
    return name.isEmpty() ? QStringLiteral("the other desk") : name;
}

QString transcriptHeader(const QString& peerName, const QString& peerDeskId, const QDateTime& start) {
    QString line = QStringLiteral("Session with ") + transcriptPeer(peerName);
    const QString deskId = files::transcriptName(peerDeskId);
    if (!deskId.isEmpty()) {
        line += QStringLiteral(" (") + deskId + QStringLiteral(")");
    }
    return line + QStringLiteral(" · ") + dateTimeText(start) + QLatin1Char('\n');
}

QString transcriptEntry(const QString& peerName, bool mine, const QDateTime& at, const QString& text) {
    const QString speaker = mine ? QStringLiteral("[me]")
                                 : QStringLiteral("[peer: ") + transcriptPeer(peerName) + QLatin1Char(']');
    const QStringList lines = text.split(files::lineBreaks());
    QString entry = QLatin1Char('[') + dateTimeText(at) + QStringLiteral("] ") + speaker + QLatin1Char(' ') +
                    files::transcriptLine(lines.first()) + QLatin1Char('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        entry += QStringLiteral("    ") + files::transcriptLine(lines[i]) + QLatin1Char('\n');
    }
    return entry;
}

QString transcriptClosingLine() {
    return QStringLiteral(
        "[Corvane] This session passed 5000 messages or 5 MB; later messages are not written to this "
        "file.\n");
}

TranscriptWriter::TranscriptWriter(QString folder) : folder_(std::move(folder)) {}

void TranscriptWriter::append(const TranscriptMessage& message) {
    const QString& session = message.sessionId;
    if (!files_.contains(session)) {
        const QString name = files::captureFileName(QStringLiteral("chat"), transcriptPeer(message.peerName),
                                                    message.sessionStart);
        const QByteArray header =
            transcriptHeader(message.peerName, message.peerDeskId, message.sessionStart).toUtf8();
        files_.insert(session, files::writeUnique(folder_, name, header));
    }
    if (full_.contains(session)) {
        return;
    }
    const QByteArray entry =
        transcriptEntry(message.peerName, message.mine, message.at, message.text).toUtf8();
    const Count count = counts_.value(session);
    const QString& path = files_[session];
    if (count.messages + 1 > kMaxMessages || count.bytes + entry.size() > kMaxBytes) {
        full_.insert(session);
        appendTo(path, transcriptClosingLine().toUtf8());
        return;
    }
    appendTo(path, entry);
    counts_.insert(session, Count{count.messages + 1, count.bytes + entry.size()});
}

}  // namespace corvane
