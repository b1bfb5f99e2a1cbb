#include "ui/chat/chat_keeper.h"

#include "desk/desk_client.h"
#include "files/file_error.h"
#include "locale/language.h"
#include "session/session_record.h"
#include "settings/app_settings.h"
#include "settings/default_folders.h"
#include "ui/shell/shell_state.h"
#include "wire/desk_ids.h"

namespace corvane::ui {

namespace {

bool sameEntry(const ChatEntry& a, const ChatEntry& b) {
    return a.self == b.self && a.at == b.at && a.text == b.text && a.sender == b.sender;
}

std::optional<QString> optionalText(const nlohmann::ordered_json& session, const char* key) {
    const QString text = textOf(session, key);
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

}  // namespace

qsizetype firstNewEntry(const QList<ChatEntry>& entries, const std::optional<ChatEntry>& lastKept) {
    if (lastKept) {
        for (qsizetype i = entries.size() - 1; i >= 0; --i) {
            if (sameEntry(entries[i], *lastKept)) {
                return i + 1;
            }
        }
    }
    return 0;
}

ChatKeeper::ChatKeeper(std::function<KeepSettings()> settings, std::function<void(const QString&)> report)
    : settings_(std::move(settings)), report_(std::move(report)) {}

ChatKeeper::~ChatKeeper() = default;

void ChatKeeper::keep(DeskClient& client) {
    const KeepSettings settings = settings_();
    const QList<ChatEntry>& entries = client.chatMessages();
    if (!settings.keep || !client.session() || entries.isEmpty()) {
        return;
    }
    const nlohmann::ordered_json& session = *client.session();
    const QString sessionId = textOf(session, "id");
    if (sessionId.isEmpty()) {
        return;
    }
    const auto stored = kept_.constFind(sessionId);
    const qsizetype first =
        firstNewEntry(entries, stored == kept_.constEnd() ? std::nullopt : std::optional<ChatEntry>(*stored));
    if (first >= entries.size()) {
        return;
    }
    const QList<ChatEntry> fresh = entries.mid(first);
    kept_.insert(sessionId, entries.last());

    TranscriptMessage message;
    message.sessionId = sessionId;
    message.peerName = client.peerName();
    message.peerDeskId =
        formatDeskId(optionalText(session, client.host() ? "controllerPublicId" : "hostPublicId"));
    message.sessionStart = QDateTime::fromString(textOf(session, "createdAt"), Qt::ISODateWithMs);
    if (!message.sessionStart.isValid()) {
        message.sessionStart = QDateTime::currentDateTime();
    }
    if (!writer_ || writer_->folder() != settings.folder) {
        writer_ = std::make_unique<TranscriptWriter>(settings.folder);
    }
    try {
        for (const ChatEntry& entry : fresh) {
            message.mine = entry.self;
            message.at = entry.at.isValid() ? entry.at : QDateTime::currentDateTime();
            message.text = entry.text;
            writer_->append(message);
        }
    } catch (const files::FileSystemError& error) {
        report_(corvane::tr(QStringLiteral("Chat history could not be written: {reason}"),
                            {{QStringLiteral("reason"), QString::fromStdString(error.what())}}));
    }
}

void keepChatOf(DeskClient& hub, AppSettings& settings, ShellState& state, QObject& owner) {
    const auto keeper = std::make_shared<ChatKeeper>(
        [&settings] {
            KeepSettings chosen;
            chosen.keep = settings.keepChat();
            if (chosen.keep) {
                chosen.folder = settings.chatFolder().value_or(defaultChatFolder(standardUserFolders()));
            }
            return chosen;
        },
        [&state](const QString& text) { state.snack(text); });
    const auto keepAll = [keeper, &hub] {
        keeper->keep(hub);
        for (DeskClient* satellite : hub.satellites()) {
            keeper->keep(*satellite);
        }
    };
    QObject::connect(&hub, &DeskClient::changed, &owner, keepAll);
    QObject::connect(&settings, &AppSettings::changed, &owner, keepAll);
}

}  // namespace corvane::ui
