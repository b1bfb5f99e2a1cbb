#include "dbus_notice_service.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>

namespace corvane::runner {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// A notification service that does not answer within this is taken as absent.
constexpr int kReplyTimeoutMs = 2000;

// The text as the notification interface's body markup: "&", "<" and ">" as entities.
QString bodyMarkupEscaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '&':
                out += QLatin1String("&amp;");
                break;
            case '<':
                out += QLatin1String("&lt;");
                break;
            case '>':
                out += QLatin1String("&gt;");
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

DbusNoticeService::DbusNoticeService(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
    if (bus_.isConnected()) {
        bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                     SLOT(actionInvoked(uint, QString)));
    }
}

std::optional<unsigned> DbusNoticeService::show(const QString& title, const QString& body,
                                                unsigned replaces) {
    if (!bus_.isConnected()) {
        return std::nullopt;
    }
    // The body carries the partner's words (chat text, file names): never formatting or links. The
    // summary is plain text in every service.
    const QString shownBody = readsBodyMarkup() ? bodyMarkupEscaped(body) : body;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The "default" action is what a click on the notice body invokes.
    call << QStringLiteral("Corvane") << static_cast<uint>(replaces) << QStringLiteral("corvane") << title
         << shownBody << QStringList{QStringLiteral("default"), QStringLiteral("Open")}
         << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("corvane")}} << -1;
    const QDBusReply<uint> reply = bus_.call(call, QDBus::Block, kReplyTimeoutMs);
    if (!reply.isValid()) {
        return std::nullopt;
    }
    return reply.value();
}

bool DbusNoticeService::readsBodyMarkup() {
    // Asked each time: the service may have been replaced since the last notice.
    const QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
    const QDBusReply<QStringList> reply = bus_.call(call, QDBus::Block, kReplyTimeoutMs);
    return reply.isValid() && reply.value().contains(QStringLiteral("body-markup"));
}

void DbusNoticeService::close(unsigned id) {
    if (!bus_.isConnected()) {
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    call << static_cast<uint>(id);
    bus_.call(call, QDBus::NoBlock);
}

void DbusNoticeService::actionInvoked(uint id, const QString& actionKey) {
    if (actionKey == QLatin1String("default") && clicked) {
        clicked(id);
    }
}

}  // namespace corvane::runner
