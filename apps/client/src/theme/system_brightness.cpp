#include "theme/system_brightness.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace corvane {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");

// The portal wraps the value in one or two variants depending on its version.
std::optional<uint> schemeFrom(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.typeId() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    return ok ? std::optional<uint>(scheme) : std::nullopt;
}

bool platformPaletteIsLight() {
    return QGuiApplication::palette().color(QPalette::Window).lightness() >= 128;
}

}  // namespace

Brightness brightnessFrom(std::optional<uint> portalColorScheme, bool platformPaletteIsLight) {
    if (portalColorScheme == 1u) {
        return Brightness::Dark;
    }
    if (portalColorScheme == 2u) {
        return Brightness::Light;
    }
    return platformPaletteIsLight ? Brightness::Light : Brightness::Dark;
}

SystemBrightness::SystemBrightness(QObject* parent) : QObject(parent) {
    if (qApp != nullptr) {
        qApp->installEventFilter(this);
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        // The slot's QDBusVariant is looked up by name when the signal is connected; until the type
        // is registered that lookup fails and the subscription silently never happens.
        qRegisterMetaType<QDBusVariant>();
        bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
                    SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
        askPortal();
    }
}

Brightness SystemBrightness::brightness() const {
    return brightnessFrom(portalScheme_, platformPaletteIsLight());
}

void SystemBrightness::askPortal() {
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface,
                                                       QStringLiteral("Read"));
    call << kAppearance << kColorScheme;
    // Asked without waiting: the first frame uses the platform palette, the portal's answer (if
    // any) follows as a change.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<QVariant> reply = *w;
        if (!reply.isError()) {
            setPortalScheme(schemeFrom(reply.value()));
        }
        w->deleteLater();
    });
}

void SystemBrightness::portalSettingChanged(const QString& group, const QString& key,
                                            const QDBusVariant& value) {
    if (group == kAppearance && key == kColorScheme) {
        setPortalScheme(schemeFrom(value.variant()));
    }
}

void SystemBrightness::setPortalScheme(std::optional<uint> scheme) {
    const Brightness before = brightness();
    portalScheme_ = scheme;
    if (brightness() != before) {
        emit changed();
    }
}

bool SystemBrightness::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && !portalScheme_.value_or(0)) {
        emit changed();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace corvane
