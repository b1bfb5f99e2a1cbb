#pragma once
// The desktop notices the application raises: what each says and the id that tells its kind.
#include <QString>
#include <QVariantMap>
#include <optional>

namespace corvane {

struct AttentionNote {
    QString id;
    QString title;
    QString body;
    std::optional<QString> action;  // the label of what a click does

    bool operator==(const AttentionNote&) const = default;
    // {"id", "title", "body"}, and "action" only when there is one.
    QVariantMap toMap() const;
};

AttentionNote savedNote(int counter, const QString& fileName, const QString& folderLabel);
AttentionNote offerNote(const QString& transferId, const QString& peerName, const QString& fileName,
                        qint64 size);
// A text of more than 80 code points becomes its first 79 and "…".
AttentionNote chatNote(const QString& sessionId, const QString& peerName, const QString& text);
QString soundNoteId(const QString& requestId);

}  // namespace corvane
