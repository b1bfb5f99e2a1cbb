#pragma once
// Keeps each session's chat in a transcript file when the person asked for it in Settings: after
// every change of a client, its chat entries not handed over yet go to the writer of the chosen
// folder (a new writer, so new files, when the folder changes). Nothing of it is ever sent.
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "chat/chat.h"
#include "chat/transcript_writer.h"

class QObject;

namespace corvane {

class AppSettings;
class DeskClient;

namespace ui {

class ShellState;

// Where the entries not yet kept begin: after the last kept one (searched from the end), or at the
// start when none was kept or it has left the list; the list's size when nothing is new.
qsizetype firstNewEntry(const QList<ChatEntry>& entries, const std::optional<ChatEntry>& lastKept);

struct KeepSettings {
    bool keep = false;
    QString folder;  // the chosen folder, else the default one
};

class ChatKeeper {
public:
    // report shows a failure to write, once per failing step.
    ChatKeeper(std::function<KeepSettings()> settings, std::function<void(const QString&)> report);
    ~ChatKeeper();

    void keep(DeskClient& client);

private:
    std::function<KeepSettings()> settings_;
    std::function<void(const QString&)> report_;
    std::unique_ptr<TranscriptWriter> writer_;
    QHash<QString, ChatEntry> kept_;  // session id -> last entry handed to the writer
};

// Keeps the chat of the hub and of every tab's client after each change of them or of the
// settings; a failure shows as a notice of the window. Lives as long as owner.
void keepChatOf(DeskClient& hub, AppSettings& settings, ShellState& state, QObject& owner);

}  // namespace ui
}  // namespace corvane
