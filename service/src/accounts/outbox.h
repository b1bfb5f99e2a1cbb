#pragma once
// Codes the service would e-mail. This service sends no mail, and never stores or logs a code in
// clear: the codes of the last while are kept in memory for the test interface, and each is
// appended to the outbox file (when there is one), which only the user can read.
#include <QString>
#include <deque>
#include <string>
#include <vector>

#include <QtGlobal>

namespace corvane::service {

struct OutboxEntry {
    qint64 at = 0;
    std::string email;
    std::string purpose;  // "sign_in" or "account_deletion"
    std::string code;
};

class Outbox {
public:
    // file may be empty: codes are then only kept in memory. Entries older than keepMs go.
    Outbox(QString file, qint64 keepMs) : file_(std::move(file)), keepMs_(keepMs) {}

    // False when the outbox file could not be written.
    bool add(const OutboxEntry& entry);
    // Oldest first.
    std::vector<OutboxEntry> forEmail(const std::string& email) const;
    const QString& file() const { return file_; }

private:
    static constexpr std::size_t kMaxKept = 1000;

    QString file_;
    qint64 keepMs_;
    std::deque<OutboxEntry> entries_;
};

}  // namespace corvane::service
