#pragma once
// The partner's requests that make this side answer (with text, a question on the screen, or work
// such as a renegotiation), and how often each is answered: one at a time, a few at once, then one
// per interval. A partner that asks faster has its extra requests dropped unanswered, so what it
// can make this side send, queue or do grows with time, not with how much it asks.
//
// A person's clicks stay well inside these paces; only a partner that floods meets them. One
// limiter lives as long as one session.
#include <QHash>
#include <QString>
#include <chrono>
#include <optional>

namespace corvane {

struct AnswerPace {
    int burst = 0;                       // requests answered at once after a quiet time
    std::chrono::milliseconds interval;  // then one more per interval
    bool oneAtATime = true;              // none while the last is still being answered
};

// The pace of a control message type that makes its receiver answer; none for the other types.
std::optional<AnswerPace> answerPace(const QString& type);

class AnswerLimiter {
public:
    using milliseconds = std::chrono::milliseconds;

    // Whether a request of type arriving at now is answered. Types that make no answer always
    // pass; an admitted request of an answering type counts against its pace and is in progress
    // until finished(type).
    bool admit(const QString& type, milliseconds now);
    // The answer to the admitted request of type is done (sent, refused or given up).
    void finished(const QString& type);

private:
    struct Budget {
        int credit = 0;
        milliseconds refilledAt{0};
        bool answering = false;
    };
    QHash<QString, Budget> budgets_;
};

}  // namespace corvane
