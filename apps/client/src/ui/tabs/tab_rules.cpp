#include "ui/tabs/tab_rules.h"

#include <chrono>

#include "ui/elements/text_formats.h"
#include "wire/desk_ids.h"

namespace corvane::ui {

namespace {

QString withoutSpace(const QString& text) {
    QString kept;
    for (const QChar c : text) {
        if (!c.isSpace()) {
            kept += c;
        }
    }
    return kept;
}

}  // namespace

TabState tabState(const TabFacts& facts) {
    if (facts.held) {
        return {QStringLiteral("Reconnecting"), TabTone::Warning};
    }
    if (facts.live) {
        return facts.interrupted ? TabState{QStringLiteral("Interrupted"), TabTone::Warning}
                                 : TabState{QStringLiteral("Connected"), TabTone::Green};
    }
    if (facts.connecting) {
        return {QStringLiteral("Connecting"), TabTone::Warning};
    }
    return {facts.hub ? QStringLiteral("No session") : QStringLiteral("Ended"), TabTone::Muted};
}

QString tabLabel(const TabFacts& facts) {
    return !facts.hub || facts.controls ? facts.label : QStringLiteral("This desk");
}

QString tabChipText(const TabFacts& facts) {
    QStringList parts{tabLabel(facts)};
    if (facts.unread >= 1) {
        parts << QStringLiteral("(%1)").arg(facts.unread);
    }
    if (facts.offerWaiting) {
        parts << QStringLiteral("•");
    }
    return parts.join(QLatin1Char(' '));
}

std::optional<TabQuestion> tabQuestion(const TabAsks& asks) {
    if (asks.controls && asks.password) {
        return TabQuestion{QStringLiteral("Password requested"), asks.passwordDeadline};
    }
    if (asks.controls && asks.code) {
        return TabQuestion{QStringLiteral("Code requested"), asks.codeDeadline};
    }
    if (asks.trust) {
        return TabQuestion{QStringLiteral("Trust requested"), std::nullopt};
    }
    if (asks.controls && asks.inactivityEndsAt) {
        return TabQuestion{QStringLiteral("Ending for no activity"), asks.inactivityEndsAt};
    }
    return std::nullopt;
}

QString tabQuestionLine(const TabQuestion& question, const QDateTime& now) {
    const QString line = QStringLiteral("· ") + question.text;
    if (!question.deadline || *question.deadline <= now) {
        return line;
    }
    const auto remaining = std::chrono::milliseconds(now.msecsTo(*question.deadline));
    return line + QStringLiteral(", ") + formatClock(remaining) + QStringLiteral(" left");
}

QString tabTooltip(const TabFacts& facts) {
    QStringList parts{tabState(facts).word};
    if (facts.question) {
        parts << facts.question->text.toLower() + QStringLiteral(": open this tab to answer");
    }
    if (facts.unread >= 1) {
        parts << QStringLiteral("%1 new message%2").arg(facts.unread).arg(facts.unread == 1 ? "" : "s");
    }
    if (facts.offerWaiting) {
        parts << QStringLiteral("needs your answer");
    }
    return parts.join(QStringLiteral(", "));
}

QString tabCloseTooltip(bool hasSession) {
    return hasSession ? QStringLiteral("End this session") : QStringLiteral("Close tab");
}

bool showTabStrip(int satellites, bool hubMayOpenAnother, bool hubHasSession, bool hubHosts) {
    return satellites > 0 || (hubMayOpenAnother && hubHasSession && !hubHosts);
}

std::optional<QString> alreadyOpen(const QString& typed, const QStringList& controlledHostIds) {
    const QString wanted = withoutSpace(typed);
    for (const QString& id : controlledHostIds) {
        if (withoutSpace(id) == wanted) {
            return QStringLiteral("This window is already connected to that desk. Open its tab.");
        }
    }
    return std::nullopt;
}

std::optional<QString> newSessionRefusal(const QString& typed, const QString& ownId,
                                         const QStringList& controlledHostIds,
                                         const std::optional<QString>& wait) {
    if (std::optional<QString> error = deskIdError(typed, ownId)) {
        return error;
    }
    if (std::optional<QString> open = alreadyOpen(typed, controlledHostIds)) {
        return open;
    }
    return wait;
}

TabPageView tabPageView(const TabPageFacts& facts) {
    const bool connecting = facts.pending || facts.requesting;
    TabPageView view;
    view.title =
        (connecting ? QStringLiteral("Connecting to ") : QStringLiteral("Session with ")) + facts.label;
    if (facts.hasSession) {
        view.stop = facts.pending ? QStringLiteral("Cancel request") : QStringLiteral("Stop");
    }
    view.again = !facts.hasSession && !facts.requesting && !facts.lastTarget.isEmpty() && facts.mayOpen;
    view.againEnabled = view.again && !facts.waiting;
    view.download = !facts.hasSession && facts.updateRefusal;
    return view;
}

}  // namespace corvane::ui
