#pragma once
// The controller's video quality mode: the one its running session asks for, and the last choice
// of the quality menu, which every new request starts with and which is kept for later starts.
#include <QString>
#include <optional>

#include "quality/quality_governor.h"

namespace corvane {

class QualityChoice {
public:
    // The session's mode: "auto", "quality" or "speed".
    const QString& mode() const { return mode_; }
    const QString& lastChoice() const { return lastChoice_; }
    // A stored choice; anything unknown counts as "auto".
    void loadLastChoice(const QString& stored) { lastChoice_ = normalQualityMode(stored); }
    void rememberChoice(const QString& mode) { lastChoice_ = mode; }
    // A new request asks for the given last choice.
    void startRequest(const QString& lastChoice) { mode_ = lastChoice; }
    // The menu's choice for the session, normalised; none when the session asks for it already.
    std::optional<QString> choose(const QString& mode) {
        const QString normal = normalQualityMode(mode);
        if (normal == mode_) {
            return std::nullopt;
        }
        mode_ = normal;
        return normal;
    }

private:
    QString mode_ = QStringLiteral("auto");
    QString lastChoice_ = QStringLiteral("auto");
};

}  // namespace corvane
