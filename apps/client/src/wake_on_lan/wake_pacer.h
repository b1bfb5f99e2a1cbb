#pragma once
// How often this desk sends magic packets for the service: at most once per machine every 30 s,
// and for a bounded number of machines within those 30 s, however many "wol.wake" messages come.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <chrono>

namespace corvane::wol {

class WakePacer {
public:
    using milliseconds = std::chrono::milliseconds;

    static constexpr milliseconds kPerTarget{30'000};
    // MACs woken within kPerTarget; a wake of more waits until some of them are older.
    static constexpr int kMaxTargets = 16;

    // Whether packets for these MACs may go out at `now`; when they may, they count from `now`.
    // Refused when any of them was woken less than kPerTarget ago.
    bool admit(const QList<QByteArray>& macs, milliseconds now);

private:
    QHash<QByteArray, milliseconds> sentAt_;
};

}  // namespace corvane::wol
