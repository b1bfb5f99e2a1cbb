// The update road through the local service: a hub hears the advice in "authenticated", looks the
// release up without credentials, downloads it from a private HTTPS server and hands only a
// package signed with the release key to the installer; a required update gates the desk; an
// automatic update waits for a live session to end.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "loopback_https.h"
#include "support/desk_fixture.h"
#include "update/update_glue.h"
#include "update_stand_ins.h"

using namespace corvane;
using namespace corvane::testing;
using update::UpdateStage;

namespace {

const QByteArray kPackage = QByteArray("corvane 1.0.4 tarball ").repeated(2000);

class UpdateRoad : public DeskFixture {
protected:
    void SetUp() override {
        DeskFixture::SetUp();
        server = std::make_unique<LoopbackHttps>();
        server->route("/corvane-1.0.4.tar.gz", Route{200, kPackage});
    }

    std::unique_ptr<DeskClient> desk(DeskStorage& storage, const QString& name) {
        storage.preferences.setValue("name", name);
        auto client = startDesk(storage, nullptr, [this](DeskClientSetup& setup) {
            setup.updateInstaller = [this](QObject*) { return &installer; };
            setup.releaseKey = QString::fromLatin1(releaseKey().publicKey().toBase64());
            setup.updateTrust = {server->certificate()};
            setup.updatesFolder = folder.filePath("corvane-update");
        });
        EXPECT_TRUE(waitUntil([&] { return client->online(); })) << client->error().toStdString();
        return client;
    }

    std::unique_ptr<LoopbackHttps> server;
    StandInInstaller installer;
    QTemporaryDir folder;
};

TEST_F(UpdateRoad, AHubFindsTheNewReleaseAndInstallsOnlyWhatIsSigned) {
    service_->setReleases(
        {{"releases", {manifestFor("1.0.4", server->url("/corvane-1.0.4.tar.gz"), hexSha(kPackage))}}});
    DeskStorage storage;
    auto hub = desk(storage, "Office PC");
    update::UpdateGlue& glue = hub->updates();
    ASSERT_TRUE(glue.offered());
    EXPECT_EQ(glue.offered()->latestVersion, "1.0.4");
    EXPECT_FALSE(hub->updateRequired());
    glue.updateNow();
    ASSERT_TRUE(waitUntil([&] { return glue.updater().stage() == UpdateStage::restarting; }))
        << glue.updater().message().toStdString();
    ASSERT_EQ(installer.installed.size(), 1);
    EXPECT_EQ(installer.installed[0].bytes, kPackage);

    service_->setReleases({{"releases",
                            {manifestFor("1.0.4", server->url("/corvane-1.0.4.tar.gz"), hexSha(kPackage),
                                         unattended::DeviceIdentity::fromSeed(QByteArray(32, 'z')))}}});
    DeskStorage other;
    auto second = desk(other, "Laptop");
    second->updates().updateNow();
    ASSERT_TRUE(waitUntil([&] { return second->updates().updater().stage() == UpdateStage::failed; }));
    EXPECT_EQ(second->updates().updater().message(),
              "The update could not be verified: its signature is not Corvane's. Nothing was installed.");
    EXPECT_EQ(installer.installed.size(), 1) << "nothing more was installed";
}

TEST_F(UpdateRoad, ARequiredUpdateGatesTheDesk) {
    service_->setReleases({{"releases", nlohmann::ordered_json::array()}, {"minimumVersion", "1.0.4"}});
    DeskStorage storage;
    auto hub = desk(storage, "Office PC");
    EXPECT_TRUE(hub->updateRequired());
    EXPECT_FALSE(hub->updates().offered());
    hub->updates().updateNow();
    ASSERT_TRUE(waitUntil([&] { return hub->updates().updater().stage() == UpdateStage::failed; }));
    EXPECT_EQ(
        hub->updates().updater().message(),
        "No verified update for this computer is published yet. Try again later, or open the download page.");
}

TEST_F(UpdateRoad, AdviceTheServiceWithdrawsIsGoneAfterTheNextSignIn) {
    service_->setReleases(
        {{"releases", {manifestFor("1.0.4", server->url("/corvane-1.0.4.tar.gz"), hexSha(kPackage))}}});
    DeskStorage storage;
    auto hub = desk(storage, "Office PC");
    ASSERT_TRUE(hub->updates().offered());
    service_->setReleases({{"releases", nlohmann::ordered_json::array()}});
    ASSERT_TRUE(service_->dropDesk(hub->deviceId().toStdString()));
    ASSERT_TRUE(waitUntil([&] { return !hub->online(); }));
    ASSERT_TRUE(waitUntil([&] { return hub->online(); }, 5000));
    EXPECT_FALSE(hub->updates().hint()) << "an authenticated event without advice replaces the old advice";
}

TEST_F(UpdateRoad, AnUpdateDuringALiveSessionWaitsForItsEnd) {
    service_->setReleases(
        {{"releases", {manifestFor("1.0.4", server->url("/corvane-1.0.4.tar.gz"), hexSha(kPackage))}}});
    DeskStorage hubStorage;
    DeskStorage controllerStorage;
    auto hub = desk(hubStorage, "Office PC");
    auto controller = desk(controllerStorage, "Laptop");
    withoutMedia(*hub);
    withoutMedia(*controller);
    runTask(controller->request(hub->publicId()));
    ASSERT_TRUE(waitUntil([&] { return hub->pending(); }));
    runTask(hub->consent(true, std::nullopt, ConsentChoice()));
    ASSERT_TRUE(waitUntil([&] { return hub->active() && controller->active(); }));

    // Automatic updates turned on during the session: nothing starts while it lasts.
    update::UpdateGlue& glue = hub->updates();
    glue.setAutoInstallUpdates(true);
    ASSERT_TRUE(glue.blockedReason());
    QCoreApplication::processEvents();
    EXPECT_EQ(glue.updater().stage(), UpdateStage::idle);
    EXPECT_TRUE(server->requests().isEmpty());

    runTask(controller->end(QStringLiteral("user_ended")));
    ASSERT_TRUE(waitUntil([&] { return glue.updater().stage() == UpdateStage::restarting; }))
        << glue.updater().message().toStdString();
    ASSERT_EQ(installer.installed.size(), 1);
    EXPECT_EQ(installer.installed[0].bytes, kPackage);
    EXPECT_FALSE(hub->session());
}

}  // namespace
