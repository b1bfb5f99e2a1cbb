#include "ui/session/file_block_rules.h"

#include "files/file_texts.h"
#include "locale/language.h"

namespace corvane::ui {

FileBlockState fileBlockState(const files::FileTransfer& files, const QString& partner) {
    FileBlockState state;
    state.status = files.status();
    state.queued = files.queueLength();
    state.paused = files.sendPaused();
    state.busyWait = files.queueWaitsForBusy();
    state.incoming = files.incomingFile() != nullptr;
    state.incomingAccepted = state.incoming && files.incomingFile()->accepted();
    state.sending = files.sendingTransferId().has_value();
    state.kept = files.keptFile().has_value();
    state.saving = files.savingFile();
    state.offerIsProgram = files.offerIsProgram();
    if (state.incomingAccepted) {
        state.percent =
            files::transferPercent(files.incomingFile()->received(), files.incomingFile()->size());
    } else {
        state.percent = files.sendingPercent();
    }
    state.partner = partner;
    state.log = files.log();
    return state;
}

namespace {

// The status is what the newest line of the log says, at more length or word for word.
bool tellsOfNewestLine(const FileBlockState& state) {
    if (state.log.isEmpty() || state.status.isEmpty()) {
        return false;
    }
    const files::FileLogEntry& newest = state.log.last();
    return state.status == newest.text ||
           (newest.folder &&
            state.status == files::savedToDownloadsText(
                                newest.name, newest.folderLabel.value_or(QStringLiteral("Downloads"))));
}

}  // namespace

FileBlockView fileBlockView(const FileBlockState& state) {
    FileBlockView view;
    view.status = state.status;
    view.offerWaiting = state.incoming && !state.incomingAccepted && !state.saving;
    view.transferRunning = state.sending || state.incomingAccepted;
    view.progress = view.transferRunning ? state.percent : std::nullopt;
    view.saveWaiting = state.kept && !state.saving;
    view.acceptAll = view.offerWaiting && !state.offerIsProgram;
    view.partner =
        state.partner.trimmed().isEmpty() ? QStringLiteral("your partner") : state.partner.trimmed();
    if (state.queued > 0) {
        view.queueText = tr(files::queuedFilesText(state.queued));
        view.sendNext = state.paused;
        if (state.paused || state.busyWait) {
            view.stopLabel = tr(state.busyWait ? QStringLiteral("Cancel transfer")
                                               : QStringLiteral("Don't send the rest"));
        }
    }
    // Only while nothing else goes on: a waiting offer or file keeps its line of status.
    if (!view.offerWaiting && !view.transferRunning && !state.kept && !state.saving && state.queued == 0 &&
        tellsOfNewestLine(state)) {
        view.newestLogDetail = view.status;
        view.status.clear();
    }
    view.shown = !view.status.isEmpty() || view.offerWaiting || view.transferRunning || view.saveWaiting ||
                 state.queued > 0;
    return view;
}

QList<files::FileLogEntry> recentFileLog(const QList<files::FileLogEntry>& log) {
    return log.size() <= 4 ? log : log.mid(log.size() - 4);
}

QString fileLogLine(const files::FileLogEntry& entry) {
    return (entry.outgoing ? QStringLiteral("↗ ") : QStringLiteral("↙ ")) + entry.name +
           QStringLiteral(" · ") + entry.text;
}

QString acceptAllLabel(const QString& partner) {
    return tr(QStringLiteral("Accept all from {name}"), {{QStringLiteral("name"), partner}});
}

QString acceptAllTooltip(const QString& partner) {
    return tr(
        QStringLiteral("Accepts this file and the files {name} sends until the session ends (up to 20 files "
                       "or 2 GiB; programs and scripts still ask). They are saved to Downloads/Corvane."),
        {{QStringLiteral("name"), partner}});
}

}  // namespace corvane::ui
