// Two main windows against a local service on loopback: asking for a session from Home, what
// both Homes show while the request waits, the host's window coming to Home, and cancelling.
#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "service.h"
#include "tests/ui/shell/shell_fixture.h"

using namespace corvane;
using corvane::testing::ShellWindow;

namespace {

class ConnectRoad : public ::testing::Test {
protected:
    void SetUp() override {
        corvane::testing::offscreenApp();
        service::ServiceConfig config;
        config.port = 0;
        service_ = std::make_unique<service::Service>(config);
        QString problem;
        ASSERT_TRUE(service_->start(&problem)) << problem.toStdString();
        endpoint_ = QStringLiteral("http://127.0.0.1:%1").arg(service_->port());
    }

    std::unique_ptr<ShellWindow> online() {
        auto w = std::make_unique<ShellWindow>("dark", "en", QSize(1000, 760), endpoint_);
        corvane::testing::runTask(w->hub().initialize());
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return w->hub().online() && !w->hub().publicId().isEmpty(); }, 20000));
        return w;
    }

    static QString text(ShellWindow& w, const char* key) {
        auto* label = w.find<QLabel>(QString::fromLatin1(key));
        return label != nullptr && label->isVisible() ? label->text() : QStringLiteral("(hidden)");
    }

    std::unique_ptr<service::Service> service_;
    QString endpoint_;
};

}  // namespace

TEST_F(ConnectRoad, RequestFromHomeWaitsOnBothHomesAndCancels) {
    auto controller = online();
    auto host = online();
    host->state().selectPage(3);
    ASSERT_TRUE(controller->find<QPushButton>("connect-button")->isEnabled());

    auto* field = controller->find<QLineEdit>("connect-target");
    QTest::keyClicks(field, host->hub().publicId());
    controller->find<QPushButton>("connect-button")->click();

    // The host's window comes to Home, which says who is asking.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->hub().pending(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->state().page() == 0; }, 5000));
    EXPECT_TRUE(text(*host, "host-status").startsWith("Request from "))
        << text(*host, "host-status").toStdString();
    EXPECT_TRUE(text(*host, "host-status").endsWith(" is waiting for your answer"));
    EXPECT_EQ(text(*host, "connect-status"), "");
    EXPECT_FALSE(host->find<QPushButton>("connect-button")->isEnabled());
    EXPECT_FALSE(host->find<QPushButton>("mode-unattended")->isEnabled());

    // The controller's Home counts the answer time down and offers to cancel.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->hub().pending(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return text(*controller, "request-countdown") != "(hidden)"; }, 5000));
    EXPECT_TRUE(text(*controller, "request-countdown").startsWith("The person at that desk has "));
    EXPECT_FALSE(controller->find<QPushButton>("connect-button")->isEnabled());
    auto* cancel = controller->find<QPushButton>("cancel-request");
    ASSERT_TRUE(cancel->isVisible());
    cancel->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !controller->hub().session() && !host->hub().session(); }, 10000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return controller->find<QPushButton>("connect-button")->isEnabled(); }, 5000));
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_NE(text(*host, "host-status"),
              "Request from " + controller->hub().deviceName() + " is waiting for your answer");
}
