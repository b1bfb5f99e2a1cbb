#pragma once
// One composer serves every session: its text belongs to the session it was typed for. When
// another session comes on screen the unsent text (with its selection) is put away, and the text
// put away for the session now on screen comes back. At most 64 texts are kept, the oldest go.
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace corvane::ui {

struct ComposerValue {
    QString text;
    int cursor = 0;
    int selectionStart = -1;  // -1: nothing selected
    int selectionLength = 0;
    bool operator==(const ComposerValue&) const = default;
};

class ComposerStash {
public:
    static constexpr int kMaxKept = 64;

    // The session on screen is now `session` and the composer holds `current`: the value the
    // composer takes, or none when it keeps what it holds.
    std::optional<ComposerValue> moveTo(const std::optional<QString>& session, const ComposerValue& current);
    // The session's tab was closed: the text kept for it goes.
    void forget(const QString& session);
    // The session the composer's text belongs to.
    const std::optional<QString>& session() const { return session_; }
    qsizetype keptCount() const { return kept_.size(); }

private:
    std::optional<QString> session_;
    QList<QPair<QString, ComposerValue>> kept_;  // oldest first
};

}  // namespace corvane::ui
