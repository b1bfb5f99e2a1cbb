// The runner's notices and attention: the attention channel with a stand-in window and stand-in
// notices, the freedesktop notification interface against a small notification service on the
// harness's session bus, and the urgency hint of a real window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

#include "attention_notifier.h"
#include "dbus_notice_service.h"
#include "stand_in_window.h"
#include "x11_urgency.h"

namespace corvane::runner {
namespace {

QApplication& application() {
    static int argc = 1;
    static char name[] = "runner_attention_test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

struct StandInNotices : NoticeService {
    bool available = true;
    unsigned next = 1;
    QStringList log;
    std::optional<unsigned> show(const QString& title, const QString& body, unsigned replaces) override {
        if (!available) {
            return std::nullopt;
        }
        log << QStringLiteral("show %1|%2|%3").arg(title, body).arg(replaces);
        return next++;
    }
    void close(unsigned id) override { log << QStringLiteral("close %1").arg(id); }
};

struct Notifier : ::testing::Test {
    MethodChannel channel{QStringLiteral("com.corvane/attention")};
    StandInWindow window;
    StandInNotices notices;
    QStringList appHeard;
    void SetUp() override {
        channel.setAppHandler([this](const QString& method, const QVariant& arguments) {
            appHeard << method + QLatin1Char(' ') + arguments.toMap().value(QStringLiteral("id")).toString() +
                            QStringLiteral(" after ") + window.done.join(QLatin1Char(','));
            return ChannelReply::success();
        });
    }
    QVariant notify(const QVariant& arguments) {
        const ChannelReply reply = channel.callRunner(QStringLiteral("notify"), arguments);
        EXPECT_TRUE(reply.ok());
        return reply.value;
    }
};

TEST_F(Notifier, NotifyChecksItsArguments) {
    AttentionNotifier notifier(channel, window, notices);
    EXPECT_EQ(notify(QVariantMap{{"id", "a"}, {"title", "T"}}), QVariant(true));
    EXPECT_EQ(notify(QVariantMap{{"id", "b"}, {"body", "B"}}), QVariant(false));
    EXPECT_EQ(notify(QVariantMap{{"id", 7}, {"title", "T"}}), QVariant(false));
    EXPECT_EQ(notify(QStringLiteral("a")), QVariant(false));
    EXPECT_EQ(notify(QVariantMap{{"id", "c"}, {"title", "T"}, {"body", 3}, {"action", "Open"}}),
              QVariant(true));
    // The second notice takes the place of the first.
    EXPECT_EQ(notices.log, (QStringList{"show T||0", "show T||1"}));
}

TEST_F(Notifier, WithoutANotificationServiceNotifyIsFalse) {
    notices.available = false;
    AttentionNotifier notifier(channel, window, notices);
    EXPECT_EQ(notify(QVariantMap{{"id", "a"}, {"title", "T"}}), QVariant(false));
    channel.callRunner(QStringLiteral("withdraw"), QVariantMap{{"id", "a"}});
    EXPECT_TRUE(notices.log.isEmpty());
}

TEST_F(Notifier, WithdrawTakesBackOnlyTheCurrentNotice) {
    AttentionNotifier notifier(channel, window, notices);
    notify(QVariantMap{{"id", "a"}, {"title", "A"}});
    notify(QVariantMap{{"id", "b"}, {"title", "B"}});
    EXPECT_TRUE(channel.callRunner(QStringLiteral("withdraw"), QVariantMap{{"id", "a"}}).ok());
    EXPECT_FALSE(notices.log.contains(QStringLiteral("close 2")));
    channel.callRunner(QStringLiteral("withdraw"), QVariantMap{{"id", "b"}});
    EXPECT_TRUE(notices.log.endsWith(QStringLiteral("close 2")));
    // A click on the notice that is gone does nothing.
    notices.clicked(2);
    EXPECT_TRUE(appHeard.isEmpty());
    EXPECT_TRUE(window.done.isEmpty());
}

TEST_F(Notifier, AClickBringsTheWindowUpThenTellsTheApplication) {
    AttentionNotifier notifier(channel, window, notices);
    notify(QVariantMap{{"id", "a"}, {"title", "A"}});
    notify(QVariantMap{{"id", "b"}, {"title", "B"}});
    notices.clicked(1);  // the replaced notice
    EXPECT_TRUE(appHeard.isEmpty());
    notices.clicked(2);
    EXPECT_EQ(appHeard, QStringList{"activated b after present"});
    // The notice stays until the application withdraws it.
    EXPECT_FALSE(notices.log.contains(QStringLiteral("close 2")));
}

TEST_F(Notifier, AttentionPresentAndUnknownMethods) {
    AttentionNotifier notifier(channel, window, notices);
    const QVariant arguments[] = {QVariant(true), QVariant(false), QVariant(QStringLiteral("true")),
                                  QVariant()};
    for (const QVariant& argument : arguments) {
        EXPECT_TRUE(channel.callRunner(QStringLiteral("attention"), argument).ok());
    }
    EXPECT_TRUE(channel.callRunner(QStringLiteral("present")).ok());
    EXPECT_EQ(window.done, (QStringList{"urgent", "calm", "calm", "calm", "present"}));
    EXPECT_EQ(channel.callRunner(QStringLiteral("focused")).kind, ChannelReply::Kind::notImplemented);
}

TEST_F(Notifier, WhenTheDesktopKeepsTheWindowBackItAsksForAttention) {
    AttentionNotifier notifier(channel, window, notices);
    window.raises = false;
    EXPECT_TRUE(channel.callRunner(QStringLiteral("present")).ok());
    notify(QVariantMap{{"id", "a"}, {"title", "A"}});
    notices.clicked(1);
    EXPECT_EQ(window.done, (QStringList{"present", "urgent", "present", "urgent"}));
    EXPECT_EQ(appHeard, QStringList{"activated a after present,urgent,present,urgent"});
}

TEST_F(Notifier, GoingAwayTakesTheNoticeBack) {
    {
        AttentionNotifier notifier(channel, window, notices);
        notify(QVariantMap{{"id", "a"}, {"title", "A"}});
    }
    EXPECT_TRUE(notices.log.endsWith(QStringLiteral("close 1")));
    EXPECT_EQ(channel.callRunner(QStringLiteral("present")).kind, ChannelReply::Kind::notImplemented);
}

// A notification service as the desktop runs one, on a connection and thread of its own.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QMutex mutex;
    QStringList calls;
    QStringList capabilities{QStringLiteral("actions")};

public slots:
    QStringList GetCapabilities() {
        QMutexLocker lock(&mutex);
        return capabilities;
    }
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
        QMutexLocker lock(&mutex);
        calls << QStringLiteral("Notify %1|%2|%3|%4|%5|%6|%7")
                     .arg(app)
                     .arg(replaces)
                     .arg(summary, body, actions.join(QLatin1Char(',')))
                     .arg(hints.value(QStringLiteral("desktop-entry")).toString())
                     .arg(timeout);
        Q_UNUSED(icon);
        return 41;
    }
    void CloseNotification(uint id) {
        QMutexLocker lock(&mutex);
        calls << QStringLiteral("Close %1").arg(id);
    }
    void click(uint id) { emit ActionInvoked(id, QStringLiteral("default")); }

signals:
    void ActionInvoked(uint id, const QString& actionKey);
};

bool waitUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer deadline;
    deadline.start(5000);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || !deadline.isActive()) {
            loop.quit();
        }
    });
    poll.start(10);
    loop.exec();
    return done();
}

TEST(DbusNotices, AgainstANotificationServiceOnTheSessionBus) {
    application();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        GTEST_SKIP() << "no session bus (run in the harness)";
    }
    const QString name = QStringLiteral("org.freedesktop.Notifications");
    ASSERT_FALSE(bus.interface()->isServiceRegistered(name).value())
        << "the harness's bus has a service already";
    DbusNoticeService service(bus);
    EXPECT_FALSE(service.show(QStringLiteral("T"), QStringLiteral("B"), 0).has_value());

    QThread thread;
    auto* fake = new FakeNotifications;
    fake->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, fake, &QObject::deleteLater);
    thread.start();
    bool registered = false;
    QMetaObject::invokeMethod(
        fake,
        [&] {
            QDBusConnection fakeBus =
                QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake"));
            registered =
                fakeBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), fake,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
                fakeBus.registerService(name);
        },
        Qt::BlockingQueuedConnection);
    ASSERT_TRUE(registered);
    ASSERT_TRUE(waitUntil([&] { return bus.interface()->isServiceRegistered(name).value(); }));

    EXPECT_EQ(service.show(QStringLiteral("New message from Ana"), QStringLiteral("hello"), 7),
              std::optional<unsigned>(41));
    std::optional<unsigned> clicked;
    service.clicked = [&](unsigned id) { clicked = id; };
    QMetaObject::invokeMethod(
        fake, [fake] { fake->click(41); }, Qt::QueuedConnection);
    EXPECT_TRUE(waitUntil([&] { return clicked.has_value(); }));
    EXPECT_EQ(clicked, std::optional<unsigned>(41));
    service.close(41);
    EXPECT_TRUE(waitUntil([&] {
        QMutexLocker lock(&fake->mutex);
        return fake->calls.size() == 2;
    }));
    {
        QMutexLocker lock(&fake->mutex);
        EXPECT_EQ(
            fake->calls,
            (QStringList{"Notify Corvane|7|New message from Ana|hello|default,Open|corvane|-1", "Close 41"}));
    }

    // The partner's words arrive as written, also where the service reads markup in bodies; the
    // summary is plain text everywhere.
    struct Case {
        bool markup;
        QString body;
        QString arrives;
    };
    const QString words = QStringLiteral("<b>Ana</b> & <a href=\"https://x.example\">co</a> 3 < 4 &amp;");
    const Case cases[] = {
        {true, words,
         QStringLiteral(
             "&lt;b&gt;Ana&lt;/b&gt; &amp; &lt;a href=\"https://x.example\"&gt;co&lt;/a&gt; 3 &lt; 4 "
             "&amp;amp;")},
        {true, QStringLiteral("report.pdf"), QStringLiteral("report.pdf")},
        {false, words, words},
    };
    for (const Case& c : cases) {
        {
            QMutexLocker lock(&fake->mutex);
            fake->capabilities =
                c.markup ? QStringList{"actions", "body", "body-markup"} : QStringList{"body"};
            fake->calls.clear();
        }
        EXPECT_TRUE(service.show(QStringLiteral("<i>Ana</i> offers a file"), c.body, 0).has_value());
        QMutexLocker lock(&fake->mutex);
        EXPECT_EQ(fake->calls, QStringList{"Notify Corvane|0|<i>Ana</i> offers a file|" + c.arrives +
                                           "|default,Open|corvane|-1"})
            << c.body.toStdString();
    }
    QMetaObject::invokeMethod(
        fake, [] { QDBusConnection::disconnectFromBus(QStringLiteral("fake")); },
        Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

TEST(UrgencyHint, SetAndClearedOnARealWindow) {
    application();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "no X display (run in the harness)";
    }
    QWidget window;
    window.show();
    setUrgencyHint(window, true);
    EXPECT_TRUE(urgencyHint(window));
    setUrgencyHint(window, false);
    EXPECT_FALSE(urgencyHint(window));
}

}  // namespace
}  // namespace corvane::runner

#include "runner_attention_test.moc"
