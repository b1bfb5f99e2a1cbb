#pragma once
// A test service on loopback and desks started against it, as the application starts them.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <functional>
#include <memory>

#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "corvane/testing/wait_until.h"
#include "desk/desk_client.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "service.h"

namespace corvane::testing {

// How long a media test waits for the first frame or route: encoding and decoding a full-HD screen
// in software is slow on a small, busy machine, and comes at once elsewhere.
constexpr int kMediaPatience = 30000;

// One desk's stored state: what survives a restart of the application.
struct DeskStorage {
    platform::MemoryPreferences preferences;
    platform::MemorySecureStore secrets;
};

class DeskFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "desk_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) {
            new QCoreApplication(argc, argv);
        }
    }

    void SetUp() override { startService(service::ServiceConfig()); }

    // clock: the service's clock (by default the system's); it must outlive the service.
    void startService(service::ServiceConfig config, const service::Clock* clock = nullptr) {
        config.port = 0;
        service_ = std::make_unique<service::Service>(config, clock);
        QString problem;
        ASSERT_TRUE(service_->start(&problem)) << problem.toStdString();
        endpoint_ = QStringLiteral("http://127.0.0.1:%1").arg(service_->port());
    }

    // A hub started against the test service; adjust changes its setup first.
    std::unique_ptr<DeskClient> startDesk(DeskStorage& storage, platform::SecureStore* secrets = nullptr,
                                          const std::function<void(DeskClientSetup&)>& adjust = {}) {
        storage.preferences.setValue("endpoint", endpoint_);
        DeskClientSetup setup;
        setup.servicesEnabled = true;
        setup.preferences = &storage.preferences;
        setup.secrets = secrets != nullptr ? secrets : &storage.secrets;
        if (adjust) {
            adjust(setup);
        }
        auto desk = std::make_unique<DeskClient>(setup);
        desk->initialize();
        return desk;
    }

    // A hub that is online, with a name of its own.
    std::unique_ptr<DeskClient> onlineDesk(DeskStorage& storage, const QString& name) {
        storage.preferences.setValue("name", name);
        auto desk = startDesk(storage);
        EXPECT_TRUE(waitUntil([&] { return desk->online(); })) << desk->error().toStdString();
        return desk;
    }

    // Sessions of this desk run without media: accepting starts no peer connection and captures
    // nothing.
    static void withoutMedia(DeskClient& desk) {
        desk.startPeer = [](DeskClient&) -> QCoro::Task<> { co_return; };
        desk.captureScreen = [](DeskClient&, std::optional<QString>, bool) -> QCoro::Task<bool> {
            co_return false;
        };
    }

    std::unique_ptr<service::Service> service_;
    QString endpoint_;
};

}  // namespace corvane::testing
