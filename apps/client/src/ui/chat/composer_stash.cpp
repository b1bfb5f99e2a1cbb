#include "ui/chat/composer_stash.h"

namespace corvane::ui {

std::optional<ComposerValue> ComposerStash::moveTo(const std::optional<QString>& session,
                                                   const ComposerValue& current) {
    if (session == session_) {
        return std::nullopt;
    }
    if (!session_) {
        session_ = session;
        return std::nullopt;
    }
    const auto indexOf = [this](const QString& id) {
        for (qsizetype i = 0; i < kept_.size(); ++i) {
            if (kept_[i].first == id) {
                return i;
            }
        }
        return qsizetype(-1);
    };
    if (!current.text.isEmpty()) {
        if (const qsizetype old = indexOf(*session_); old >= 0) {
            kept_.removeAt(old);
        }
        kept_.append({*session_, current});
        while (kept_.size() > kMaxKept) {
            kept_.removeFirst();
        }
    }
    ComposerValue next;
    if (session) {
        if (const qsizetype found = indexOf(*session); found >= 0) {
            next = kept_.takeAt(found).second;
        }
    }
    session_ = session;
    return next;
}

void ComposerStash::forget(const QString& session) {
    kept_.removeIf([&](const QPair<QString, ComposerValue>& entry) { return entry.first == session; });
}

}  // namespace corvane::ui
