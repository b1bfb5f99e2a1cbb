#include "desktop/attention_note.h"

#include <QList>

#include "session/host_session.h"

namespace corvane {

namespace {

constexpr qsizetype kChatNoteCodePoints = 80;

QString shortened(const QString& text) {
    const QList<uint> points = text.toUcs4();
    if (points.size() <= kChatNoteCodePoints) {
        return text;
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), kChatNoteCodePoints - 1) +
           QStringLiteral("…");
}

}  // namespace

QVariantMap AttentionNote::toMap() const {
    QVariantMap map{
        {QStringLiteral("id"), id}, {QStringLiteral("title"), title}, {QStringLiteral("body"), body}};
    if (action) {
        map.insert(QStringLiteral("action"), *action);
    }
    return map;
}

AttentionNote savedNote(int counter, const QString& fileName, const QString& folderLabel) {
    return {QStringLiteral("saved:%1").arg(counter),
            QStringLiteral("Saved %1 to %2").arg(fileName, folderLabel),
            QStringLiteral("Received in Corvane and SHA-256 verified. Click to open the folder."),
            QStringLiteral("Open folder")};
}

AttentionNote offerNote(const QString& transferId, const QString& peerName, const QString& fileName,
                        qint64 size) {
    return {QStringLiteral("offer:") + transferId, QStringLiteral("Incoming file — Corvane"),
            QStringLiteral("%1 wants to send you %2 (%3)").arg(peerName, fileName, humanSize(size)),
            QStringLiteral("Review")};
}

AttentionNote chatNote(const QString& sessionId, const QString& peerName, const QString& text) {
    return {QStringLiteral("chat:") + sessionId, QStringLiteral("New message from ") + peerName,
            shortened(text), QStringLiteral("Open")};
}

QString soundNoteId(const QString& requestId) {
    return QStringLiteral("sound:") + requestId;
}

}  // namespace corvane
