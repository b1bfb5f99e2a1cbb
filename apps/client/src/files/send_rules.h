#pragma once
// The sending side's rules that need no channel: how picked files split into the one offered now,
// the ones that wait and the ones left over; when the queue pauses; when a desk gives way to its
// partner's offer.
#include <QString>
#include <chrono>

namespace corvane::files {

inline constexpr int kMaxQueued = 20;
inline constexpr std::chrono::milliseconds kBusyGiveUp{180000};

struct QueueIntake {
    bool offerFirstNow = false;  // the first picked file is offered at once
    int queued = 0;              // files that join the end of the queue
    int leftOver = 0;            // files not taken at all
};
// picked files while queueLength wait; idle: nothing sent, offered or waiting for a busy peer.
QueueIntake planIntake(int picked, int queueLength, bool idle);

// After a "file.result": the queue waits for "Send next" when the file was kept for its user
// (delivered without "next") while more files wait.
bool pausesQueue(bool ok, bool next, int waiting);

// Both desks offered at once: each would answer the other "busy" and both would back off and try
// again, possibly many times. The desk whose own unanswered offer has the larger transfer id gives
// way (its file goes back to the head of its queue) and takes the partner's offer; the other
// answers "busy" as usual, so exactly one of the two files goes first.
bool givesWayTo(const QString& ownTransferId, const QString& peerTransferId);

}  // namespace corvane::files
