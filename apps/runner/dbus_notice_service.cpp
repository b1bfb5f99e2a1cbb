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
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The "default" action is what a click on the notice body invokes.
    call << QStringLiteral("Corvane") << static_cast<uint>(replaces) << QStringLiteral("corvane") << title
         << body << QStringList{QStringLiteral("default"), QStringLiteral("Open")}
         << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("corvane")}} << -1;
    const QDBusReply<uint> reply = bus_.call(call, QDBus::Block, kReplyTimeoutMs);
    if (!reply.isValid()) {
        return std::nullopt;
    }
    return reply.value();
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
