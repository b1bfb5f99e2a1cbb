#include "session/answer_limiter.h"

namespace corvane {

namespace {

using std::chrono::milliseconds;

constexpr AnswerPace kPace{4, milliseconds(500), true};
// The controller answers an offer that comes while it answers another one by itself ("Another
// offer is being answered."), so offers are only paced.
constexpr AnswerPace kOfferPace{4, milliseconds(500), false};

}  // namespace

std::optional<AnswerPace> answerPace(const QString& type) {
    static const QStringList answering{
        "clipboard.request",   // clipboard text of up to 16 KiB, or why not
        "window.minimize",     // window.result, and the window minimised
        "sound.request",       // sound.reply, or the host's question
        "recording",           // recording.seen and a notice
        "features",            // features, quality.state or quality.mode
        "quality.mode",        // the encoder set anew, quality.state
        "auth.response",       // a password check and auth.result
        "auth.code.response",  // a code check and auth.result
        "auth.challenge",      // a signature and auth.response
        "media.offer",         // a renegotiation and media.answer
    };
    if (!answering.contains(type)) {
        return std::nullopt;
    }
    return type == QLatin1String("media.offer") ? kOfferPace : kPace;
}

bool AnswerLimiter::admit(const QString& type, milliseconds now) {
    const std::optional<AnswerPace> pace = answerPace(type);
    if (!pace) {
        return true;
    }
    auto found = budgets_.find(type);
    if (found == budgets_.end()) {
        found = budgets_.insert(type, Budget{pace->burst, now, false});
    }
    Budget& budget = *found;
    if (budget.credit < pace->burst) {
        const auto earned = (now - budget.refilledAt) / pace->interval;
        if (earned >= pace->burst - budget.credit) {
            budget.credit = pace->burst;
            budget.refilledAt = now;
        } else if (earned > 0) {
            budget.credit += static_cast<int>(earned);
            budget.refilledAt += earned * pace->interval;
        }
    } else {
        budget.refilledAt = now;
    }
    if ((pace->oneAtATime && budget.answering) || budget.credit == 0) {
        return false;
    }
    --budget.credit;
    budget.answering = pace->oneAtATime;
    return true;
}

void AnswerLimiter::finished(const QString& type) {
    const auto found = budgets_.find(type);
    if (found != budgets_.end()) {
        found->answering = false;
    }
}

}  // namespace corvane
