#pragma once
// One desk of a session as file transfer sees it, with a link that joins it to the other desk in
// memory: both directions granted, authorised, named.
#include <QSet>
#include <QStringList>
#include <memory>

#include "corvane/time/monotonic_clock.h"
#include "files/file_transfer.h"
#include "support/memory_link.h"

namespace corvane::files::testing {

struct Desk {
    Desk(bool host, QString name) : host(host), name(std::move(name)) {
        FileTransferPort port{
            .sessionId = [this] { return session; },
            .pending = [] { return false; },
            .host = [this] { return this->host; },
            .hostAuthorized = [] { return true; },
            .sessionUnattended = [] { return false; },
            .capabilities = [this] { return capabilities; },
            .peerRawName = [this] { return std::optional<QString>(peer); },
            .peerName = [this] { return peer; },
            .noteActivity = [] {},
            .notify = [this](const QString& text) { notices << text; },
            .localNotify = [this](const QString& text) { notices << text; },
            .changed = [] {},
            .grantAllowsFiles = [] { return false; },
        };
        files = std::make_unique<FileTransfer>(std::move(port), clock);
        files->freeBytes = [](const QString&) { return std::optional<qint64>(qint64(1) << 40); };
    }

    bool host;
    QString name;
    QString peer;
    QString session = "s1";
    QSet<QString> capabilities = {"screen.view", "files.send", "files.receive"};
    QStringList notices;
    ManualClock clock;
    MemoryLink link;
    std::unique_ptr<FileTransfer> files;
};

}  // namespace corvane::files::testing
