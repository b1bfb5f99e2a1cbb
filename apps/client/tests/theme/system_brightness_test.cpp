// The desktop's brightness as SystemBrightness reads it over D-Bus: a fake desktop portal on the
// harness's session bus answers "color-scheme" and announces its changes; without a preference
// the platform palette decides.
#include "theme/system_brightness.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QPalette>

#include "corvane/testing/qt_application.h"
#include "corvane/testing/wait_until.h"

using namespace corvane;
using corvane::testing::waitUntil;

namespace {

const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");

void startApplication() {
    if (qApp == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        corvane::testing::makeApplication<QApplication>("system_brightness_test");
    }
}

void setPlatformWindowColour(const QColor& colour) {
    QPalette platform = QGuiApplication::palette();
    platform.setColor(QPalette::Window, colour);
    QGuiApplication::setPalette(platform);
}

// Answers Read like the portal does: a variant wrapped in a variant.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint scheme = 0;

    void announce(uint value) {
        scheme = value;
        emit SettingChanged(kAppearance, kColorScheme, QDBusVariant(value));
    }

public slots:
    QDBusVariant Read(const QString& group, const QString& key) {
        if (group != kAppearance || key != kColorScheme) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("no such setting"));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
    }

signals:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

class SystemBrightnessTest : public ::testing::Test {
protected:
    void SetUp() override {
        startApplication();
        if (!QDBusConnection::sessionBus().isConnected()) {
            GTEST_SKIP() << "needs the harness's session bus";
        }
        ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }
    void TearDown() override {
        bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    }

    FakePortal portal;
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"));
};

}  // namespace

TEST_F(SystemBrightnessTest, ThePortalsPreferenceWinsAndFollowsItsChanges) {
    setPlatformWindowColour(Qt::white);
    portal.scheme = 1;  // prefers dark
    SystemBrightness brightness;
    int changes = 0;
    QObject::connect(&brightness, &SystemBrightness::changed, [&changes] { ++changes; });
    ASSERT_TRUE(waitUntil([&] { return brightness.brightness() == Brightness::Dark; }));
    EXPECT_EQ(changes, 1);

    portal.announce(2);  // prefers light
    ASSERT_TRUE(waitUntil([&] { return brightness.brightness() == Brightness::Light; }));
    EXPECT_EQ(changes, 2);

    // While the portal has a preference, the platform palette does not count.
    portal.announce(1);
    ASSERT_TRUE(waitUntil([&] { return brightness.brightness() == Brightness::Dark; }));
    setPlatformWindowColour(Qt::white);
    setPlatformWindowColour(QColor(0x202020));
    EXPECT_EQ(changes, 3);

    // No preference: the platform palette decides again, and its changes count.
    portal.announce(0);
    setPlatformWindowColour(Qt::white);
    ASSERT_TRUE(waitUntil([&] { return brightness.brightness() == Brightness::Light; }));
    const int before = changes;
    setPlatformWindowColour(QColor(0x202020));
    EXPECT_EQ(brightness.brightness(), Brightness::Dark);
    EXPECT_GT(changes, before);
}

#include "system_brightness_test.moc"
