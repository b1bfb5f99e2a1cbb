// Brute force against a host's unattended password. The hash time is measured with the
// parameters new passwords are stored with; the guesses per hour replay attempts through the real
// lock-out on a simulated clock, each attempt taking one hash time, locked attempts waiting for
// their lock to end (they are refused without hashing).
#include <QDateTime>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "unattended/encoding.h"
#include "unattended/lockout.h"
#include "unattended/password_hash.h"

using namespace corvane::unattended;

namespace {

// Guesses that reach the hash within an hour; `controllers` attackers take turns.
int guessesPerHour(double hashSeconds, bool freshControllerEachGuess) {
    LockoutState lockout;
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    const QDateTime end = start.addSecs(3600);
    QDateTime now = start;
    int guesses = 0;
    int next = 0;
    while (now < end) {
        const QString controller =
            freshControllerEachGuess ? QStringLiteral("c%1").arg(next) : QStringLiteral("c");
        const LockStatus lock = lockout.check(controller, now);
        if (lock.locked) {
            now = now.addSecs(lock.seconds);
            continue;
        }
        ++guesses;
        ++next;
        lockout.recordFailure(controller, now, QString());
        now = now.addMSecs(std::max<qint64>(1, static_cast<qint64>(hashSeconds * 1000)));
    }
    return guesses;
}

}  // namespace

int main() {
    const Argon2Params stored;  // the parameters of every new password
    const QByteArray salt = randomBytes(16);
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer timer;
        timer.start();
        argon2idDigestNow(QStringLiteral("a guessed password %1").arg(i), salt, stored);
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    const double medianMs = times[times.size() / 2];
    std::printf(
        "{\"name\":\"unattended.argon2id_hash\",\"m_kib\":%d,\"t\":%d,\"p\":%d,\"median_ms\":%.1f,\"min_ms\":"
        "%.1f,"
        "\"max_ms\":%.1f}\n",
        stored.m, stored.t, stored.p, medianMs, times.front(), times.back());
    const double hashSeconds = medianMs / 1000.0;
    std::printf(
        "{\"name\":\"unattended.guesses_per_hour\",\"cpu_bound\":%d,\"one_controller\":%d,"
        "\"all_controllers\":%d}\n",
        static_cast<int>(3600.0 / hashSeconds), guessesPerHour(hashSeconds, false),
        guessesPerHour(hashSeconds, true));
    return 0;
}
