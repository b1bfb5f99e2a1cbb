// The desk client's update glue: advice per endpoint, what is offered and dismissed, automatic runs
// at most once per version, Later, a failed install at start, and the rules it reads.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "corvane/testing/wait_until.h"
#include "loopback_https.h"
#include "platform/memory_preferences.h"
#include "update/update_glue.h"
#include "update/update_rules.h"
#include "update_stand_ins.h"

using namespace corvane;
using namespace corvane::update;
using namespace corvane::testing;

namespace {

const QByteArray kGluePackage = QByteArray("corvane 1.0.4 ").repeated(100);

class Glue : public ::testing::Test {
protected:
    Glue() {
        server.route("/1.0.4.tar.gz", Route{200, kGluePackage});
        release = manifestFor("1.0.4", server.url("/1.0.4.tar.gz"), hexSha(kGluePackage));
    }

    std::unique_ptr<UpdateGlue> make() {
        UpdateLinks links;
        links.endpointKey = [this] { return endpoint; };
        links.webOrigin = [] { return QStringLiteral("https://app.corvane.example"); };
        links.blockedReason = [this] { return blocked; };
        links.relaunchInBackground = [] { return true; };
        links.open = [this](const QUrl& url) { opened << url; };
        links.updaterParts = [this](QObject*) {
            SelfUpdaterParts parts;
            parts.installer = &installer;
            parts.running = "1.0.3";
            parts.lookup = [this](UpdatePackage) -> QCoro::Task<J> {
                ++lookups;
                if (sessionStartsDuringLookUp) {
                    blocked = "Update now is available once this session ends.";
                    sessionStartsDuringLookUp = false;
                }
                J answer = release;
                co_return answer;
            };
            parts.updatesFolder = [this] { return home.filePath("corvane-update"); };
            parts.downloader = &downloader;
            parts.releaseKey = releaseKey().publicKey();
            return parts;
        };
        return std::make_unique<UpdateGlue>(std::move(links), preferences);
    }
    bool settled(UpdateGlue& glue) {
        return waitUntil([&] { return !glue.updater().running(); });
    }

    CoreApplicationFirst app;
    LoopbackHttps server;
    update::HttpUpdateDownloader downloader{"Corvane/1.0.3", {server.certificate()}};
    QTemporaryDir home;
    StandInInstaller installer;
    platform::MemoryPreferences preferences;
    J release;
    QString endpoint = "https://desk.example";
    std::optional<QString> blocked;
    QList<QUrl> opened;
    int lookups = 0;
    bool sessionStartsDuringLookUp = false;
};

TEST_F(Glue, AdviceHoldsOnlyAtItsEndpointAndDismissalHidesAnOptionalOffer) {
    auto glue = make();
    glue->setHint({{"latestVersion", "1.0.4"}});
    ASSERT_TRUE(glue->offered());
    endpoint = "https://other.example/";
    EXPECT_FALSE(glue->hint()) << "a hint never crosses to another service";
    endpoint = "https://desk.example";
    glue->dismissUpdate();
    EXPECT_FALSE(glue->offered());
    EXPECT_EQ(preferences.value("updateDismissed"), QVariant("1.0.4"));
    EXPECT_FALSE(make()->offered()) << "the dismissal is remembered";
    glue->setHint({{"latestVersion", "1.0.5"}});
    EXPECT_TRUE(glue->offered()) << "another version is offered again";
    glue->setHint({{"latestVersion", "1.0.3"}});
    EXPECT_FALSE(glue->offered()) << "not newer than this app";
    glue->setHint({{"required", true}, {"latestVersion", "1.0.4"}});
    EXPECT_TRUE(glue->required());
    EXPECT_FALSE(glue->offered());
    glue->setHint(nullptr);  // a new authenticated event without advice replaces it
    EXPECT_FALSE(glue->hint());
    glue->openUpdate();
    EXPECT_EQ(opened.last(), QUrl("https://app.corvane.example/downloads"));
}

TEST_F(Glue, AnAutomaticRunStartsOncePerVersionAndLaterStopsIt) {
    auto glue = make();
    glue->setAutoInstallUpdates(true);
    installer.unattended = false;  // a kind that asks first: the run stops at ready
    glue->setHint({{"latestVersion", "1.0.4"}});
    ASSERT_TRUE(waitUntil([&] { return glue->updater().stage() == UpdateStage::ready; }))
        << glue->updater().message().toStdString();
    EXPECT_EQ(lookups, 1);
    glue->laterUpdate();
    EXPECT_EQ(glue->updater().stage(), UpdateStage::idle);
    EXPECT_EQ(QDir(home.filePath("corvane-update")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList());
    EXPECT_FALSE(glue->offered());
    glue->setHint({{"latestVersion", "1.0.4"}});  // the service repeats the same advice
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(glue->updater().stage(), UpdateStage::idle);
    EXPECT_EQ(lookups, 1);
}

TEST_F(Glue, AdviceOfANewerVersionDropsTheKeptDownload) {
    auto glue = make();
    glue->setAutoInstallUpdates(true);
    installer.unattended = false;
    glue->setHint({{"latestVersion", "1.0.4"}});
    ASSERT_TRUE(waitUntil([&] { return glue->updater().stage() == UpdateStage::ready; }));
    glue->setAutoInstallUpdates(false);
    glue->setHint({{"latestVersion", "1.0.5"}});
    EXPECT_EQ(glue->updater().stage(), UpdateStage::idle);
    EXPECT_FALSE(glue->updater().file());
    EXPECT_EQ(QDir(home.filePath("corvane-update")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList());
    glue->setHint({{"latestVersion", "1.0.5"}});  // no kept download of an older version now: nothing to drop
    EXPECT_EQ(glue->updater().stage(), UpdateStage::idle);
}

TEST_F(Glue, AnAutomaticInstallWaitsForTheSessionAndThenFinishes) {
    auto glue = make();
    glue->setAutoInstallUpdates(true);
    sessionStartsDuringLookUp = true;
    glue->setHint({{"latestVersion", "1.0.4"}});
    ASSERT_TRUE(waitUntil([&] { return glue->updater().held(); })) << glue->updater().message().toStdString();
    EXPECT_EQ(glue->updater().stage(), UpdateStage::ready);
    EXPECT_TRUE(installer.installed.isEmpty());
    blocked.reset();  // the session ends
    glue->clientChanged();
    ASSERT_TRUE(waitUntil([&] { return glue->updater().stage() == UpdateStage::restarting; }));
    ASSERT_EQ(installer.installed.size(), 1);
    EXPECT_EQ(lookups, 2);
    const auto requests = server.requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const QByteArray& r) { return r.startsWith("GET /1.0.4.tar.gz"); }),
              1)
        << "the kept package is used again";
    EXPECT_EQ(installer.relaunch, QStringList{"--background"});
}

TEST_F(Glue, AFailedInstallIsReportedAndTurnsAutomaticUpdatesOff) {
    preferences.setValue("autoInstallUpdates", true);
    preferences.setValue("updateLeftover", home.filePath(".corvane-old-1.0.2"));
    auto glue = make();
    glue->start({"corvane", "--update-failed=65"});
    EXPECT_EQ(glue->updater().stage(), UpdateStage::failed);
    EXPECT_TRUE(glue->startedAfterFailedUpdate());
    EXPECT_EQ(installer.removed, QStringList{home.filePath(".corvane-old-1.0.2")});
    EXPECT_FALSE(preferences.value("updateLeftover"));
    glue->setHint({{"latestVersion", "1.0.4"}});
    QCoreApplication::processEvents();
    EXPECT_EQ(lookups, 0);
}

TEST(UpdateRules, WhatBlocksAnUpdate) {
    const QString answered = "Update now is available once the request is answered.";
    struct Case {
        const char* what;
        std::vector<BlockFacts> clients;
        std::optional<QString> reason;
    } cases[] = {
        {"nothing", {{}, {}}, std::nullopt},
        {"a live session", {{true}}, "Update now is available once this session ends."},
        {"a request waiting for its answer", {{true, true}}, answered},
        {"own request on its way", {{false, false, true}}, answered},
        {"a posted request's session awaited", {{false, false, false, true}}, answered},
        {"a file being saved",
         {{false, false, false, false, true}},
         "Update now is available once the received file is saved."},
        {"a tab in a live session", {{}, {true}}, "Update now is available once this session ends."},
        {"the hub's file before a tab's session",
         {{false, false, false, false, true}, {true}},
         "Update now is available once the received file is saved."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(blockedReason(c.clients), c.reason) << c.what;
    }
}

TEST(UpdateRules, AutomaticUpdateSwitchWords) {
    const QString install = "Install updates automatically";
    const QString download = "Download updates automatically";
    EXPECT_EQ(autoUpdateWords(UpdatePackage::linuxTarball),
              std::make_pair(install,
                             QString("Off: Corvane asks first. On: a new version is downloaded, verified and "
                                     "installed while no session is live, and Corvane restarts.")));
    EXPECT_EQ(autoUpdateWords(UpdatePackage::windowsSetup, true).first, install);
    EXPECT_EQ(autoUpdateWords(UpdatePackage::windowsSetup).first, download);
    EXPECT_EQ(autoUpdateWords(UpdatePackage::linuxDeb),
              std::make_pair(download,
                             QString("Off: Corvane asks first. On: a new version is downloaded and verified "
                                     "while no session is live; installing it needs your password, so "
                                     "Corvane asks before installing it.")));
    EXPECT_TRUE(autoUpdateWords(UpdatePackage::macosZip)
                    .second.endsWith("Where only a disk image is published, it is downloaded and verified, "
                                     "and Corvane asks before opening it."));
    EXPECT_TRUE(autoUpdateWords(UpdatePackage::androidApk)
                    .second.contains("Android asks you to confirm every install"));
    EXPECT_TRUE(
        autoUpdateWords(UpdatePackage::macosDmg).second.contains("dragging Corvane into Applications"));
}

}  // namespace
