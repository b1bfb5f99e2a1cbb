#include "accounts/outbox.h"

#include "util/iso_time.h"
#include "util/private_files.h"

namespace corvane::service {

bool Outbox::add(const OutboxEntry& entry) {
    if (!file_.isEmpty()) {
        const std::string line =
            isoTime(entry.at) + " " + entry.purpose + " code for " + entry.email + ": " + entry.code + "\n";
        if (!appendPrivate(file_, QByteArray::fromStdString(line))) {
            return false;
        }
    }
    while (!entries_.empty() && (entries_.size() >= kMaxKept || entries_.front().at + keepMs_ <= entry.at)) {
        entries_.pop_front();
    }
    entries_.push_back(entry);
    return true;
}

std::vector<OutboxEntry> Outbox::forEmail(const std::string& email) const {
    std::vector<OutboxEntry> found;
    for (const OutboxEntry& entry : entries_) {
        if (entry.email == email) {
            found.push_back(entry);
        }
    }
    return found;
}

}  // namespace corvane::service
