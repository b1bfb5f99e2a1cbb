// The updater's runs against a loopback HTTPS server and a stand-in installer: a verified package
// reaches the installer, a bad signature or a tampered package reaches nothing, kept packages are
// reused only while they match, and start-up clearing keeps only what can still be installed.
#include <gtest/gtest.h>

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "gate.h"
#include "loopback_https.h"
#include "unattended/app_fixture.h"
#include "unattended/device_identity.h"
#include "update/self_updater.h"
#include "update/updates_folder.h"
#include "update_stand_ins.h"

using namespace corvane;
using namespace corvane::update;
using corvane::testing::Gate;
using corvane::testing::LoopbackHttps;
using corvane::testing::Route;
using corvane::testing::runTask;
using J = nlohmann::ordered_json;
using namespace corvane::testing;

namespace {

const QByteArray kPackage = QByteArray("corvane 1.0.4 package ").repeated(300);

class Updater : public ::testing::Test {
protected:
    Updater() { server.route("/1.0.4.tar.gz", Route{200, kPackage}); }

    std::unique_ptr<SelfUpdater> make(StandInInstaller* with = nullptr) {
        SelfUpdaterParts parts;
        parts.installer = with != nullptr ? with : &installer;
        parts.running = "1.0.3";
        parts.lookup = [this](UpdatePackage package) -> QCoro::Task<J> {
            asked << package;
            if (gate) {
                co_await qCoro(gate.get(), &Gate::opened);
            }
            if (answers.contains(package)) {
                J answer = answers[package];  // co_return would move out of the table
                co_return answer;
            }
            throw ApiError(404, "NOT_FOUND", "No release.");
        };
        parts.updatesFolder = [this] { return updates(); };
        parts.downloader = &downloader;
        parts.releaseKey = releaseKey().publicKey();
        auto updater = std::make_unique<SelfUpdater>(std::move(parts));
        QObject::connect(updater.get(), &SelfUpdater::changed, [this] { ++notices; });
        return updater;
    }
    QString updates() const { return home.filePath("corvane-update"); }
    QStringList entries(const QString& folder) const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                      QDir::Name);
    }
    void offer(const QString& version, const QByteArray& sha = {}) {
        answers[UpdatePackage::linuxTarball] = manifestFor(version, server.url("/" + version + ".tar.gz"),
                                                           sha.isEmpty() ? hexSha(kPackage) : sha);
    }

    CoreApplicationFirst app;
    LoopbackHttps server;
    HttpUpdateDownloader downloader{"Corvane/1.0.3", {server.certificate()}};
    QTemporaryDir home;
    StandInInstaller installer;
    QHash<UpdatePackage, J> answers;
    QList<UpdatePackage> asked;
    std::unique_ptr<Gate> gate;
    int notices = 0;
};

TEST_F(Updater, AVerifiedPackageReachesTheInstaller) {
    offer("1.0.4");
    server.route("/1.0.4.tar.gz", Route{200, kPackage.repeated(100)});
    answers[UpdatePackage::linuxTarball] =
        manifestFor("1.0.4", server.url("/1.0.4.tar.gz"), hexSha(kPackage.repeated(100)));
    auto updater = make();
    runTask(updater->run(false, {}, {}));
    EXPECT_EQ(updater->stage(), UpdateStage::restarting) << updater->message().toStdString();
    ASSERT_EQ(installer.installed.size(), 1);
    EXPECT_EQ(installer.installed[0].version, "1.0.4");
    EXPECT_EQ(installer.installed[0].bytes, kPackage.repeated(100));
    EXPECT_EQ(entries(updates()), QStringList{"1.0.4"});
    EXPECT_EQ(entries(updates() + "/1.0.4"), QStringList{"corvane-1.0.4.tar.gz"});
    EXPECT_EQ(QFileInfo(updates()).permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    // About 200 progress notices for a sized download, plus the stage changes.
    EXPECT_LE(notices, 200 + 8);
}

TEST_F(Updater, NothingUntrustedIsInstalled) {
    struct Case {
        const char* what;
        J manifest;
        UpdateFailure failure;
        QString message;
    } cases[] = {
        {"signed by another key",
         manifestFor("1.0.4", server.url("/1.0.4.tar.gz"), hexSha(kPackage),
                     unattended::DeviceIdentity::fromSeed(QByteArray(32, 'o'))),
         UpdateFailure::signature,
         "The update could not be verified: its signature is not Corvane's. Nothing was installed."},
        {"tampered package", manifestFor("1.0.4", server.url("/1.0.4.tar.gz"), hexSha("another package")),
         UpdateFailure::hash,
         "The downloaded file does not match the signed release. Nothing was installed."},
        {"the service's own release", manifestFor("1.0.3", server.url("/1.0.4.tar.gz"), hexSha(kPackage)),
         UpdateFailure::notNewer,
         "The service offered Corvane 1.0.3, which is not newer than this app (1.0.3). Nothing was "
         "installed."},
    };
    for (const auto& c : cases) {
        answers[UpdatePackage::linuxTarball] = c.manifest;
        auto updater = make();
        runTask(updater->run(false, {}, {}));
        EXPECT_EQ(updater->stage(), UpdateStage::failed) << c.what;
        EXPECT_EQ(updater->failure(), c.failure) << c.what;
        EXPECT_EQ(updater->message(), c.message) << c.what;
        EXPECT_TRUE(installer.installed.isEmpty()) << c.what;
        for (const QString& folder : entries(updates())) {
            EXPECT_EQ(entries(updates() + "/" + folder), QStringList()) << c.what;
        }
    }
}

TEST_F(Updater, AKeptPackageIsReusedOnlyWhileItMatches) {
    offer("1.0.4");
    installer.unattended = false;
    auto first = make();
    runTask(first->run(true, {}, {}));  // automatic, and this kind asks first: stops ready
    ASSERT_EQ(first->stage(), UpdateStage::ready) << first->message().toStdString();
    EXPECT_TRUE(installer.installed.isEmpty());
    const auto downloads = [this] {
        const auto requests = server.requests();
        return std::count_if(requests.begin(), requests.end(),
                             [](const QByteArray& r) { return r.startsWith("GET /1.0.4.tar.gz"); });
    };
    EXPECT_EQ(downloads(), 1);
    runTask(make()->run(false, {}, {}));
    EXPECT_EQ(downloads(), 1) << "an intact kept package is used as it is";
    const QString kept = updates() + "/1.0.4/corvane-1.0.4.tar.gz";
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("changed");
    }
    auto third = make();
    runTask(third->run(false, {}, {}));
    EXPECT_EQ(downloads(), 2) << "a changed kept package is downloaded again";
    EXPECT_EQ(third->stage(), UpdateStage::restarting);
    ASSERT_EQ(installer.installed.size(), 2);
    EXPECT_EQ(installer.installed.last().bytes, kPackage);
}

TEST_F(Updater, ANewerReleaseReplacesTheKeptOne) {
    ASSERT_TRUE(QDir().mkpath(updates() + "/1.0.4"));
    QFile old(updates() + "/1.0.4/corvane-1.0.4.tar.gz");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    server.route("/1.0.5.tar.gz", Route{200, kPackage});
    offer("1.0.5");
    installer.unattended = false;
    auto updater = make();
    runTask(updater->run(true, {}, {}));
    EXPECT_EQ(updater->stage(), UpdateStage::ready);
    EXPECT_EQ(entries(updates()), QStringList{"1.0.5"});
}

TEST_F(Updater, NoReleaseClearsDownloadsAndTriesTheFallbackKind) {
    ASSERT_TRUE(QDir().mkpath(updates() + "/1.0.4"));
    auto updater = make();
    runTask(updater->run(false, {}, {}));
    EXPECT_EQ(updater->failure(), UpdateFailure::unavailable);
    EXPECT_EQ(
        updater->message(),
        "No verified update for this computer is published yet. Try again later, or open the download page.");
    EXPECT_EQ(entries(updates()), QStringList());

    installer.fallbackKind = UpdatePackage::linuxDeb;
    answers[UpdatePackage::linuxDeb] =
        manifestFor("1.0.4", server.url("/1.0.4.tar.gz"), hexSha(kPackage), releaseKey(), "x64");
    answers[UpdatePackage::linuxDeb]["artifact"] = "x";  // the signature no longer holds
    asked.clear();
    runTask(updater->run(false, {}, {}));
    EXPECT_EQ(asked, (QList<UpdatePackage>{UpdatePackage::linuxTarball, UpdatePackage::linuxDeb}));
    EXPECT_EQ(updater->failure(), UpdateFailure::signature);
}

TEST_F(Updater, CancellingTheLookUpReturnsToIdleAndTheLateAnswerChangesNothing) {
    offer("1.0.4");
    gate = std::make_unique<Gate>();
    auto updater = make();
    auto running = updater->run(false, {}, {});
    EXPECT_EQ(updater->stage(), UpdateStage::checking);
    updater->cancel();
    EXPECT_EQ(updater->stage(), UpdateStage::idle);
    gate->open();
    runTask(std::move(running));
    EXPECT_EQ(updater->stage(), UpdateStage::idle);
    EXPECT_EQ(updater->version(), "");
    EXPECT_FALSE(QFileInfo::exists(updates() + "/1.0.4"));
}

TEST_F(Updater, BlockedRunsAndInstallsWait) {
    offer("1.0.4");
    const BlockedReason session = [] {
        return QStringLiteral("Update now is available once this session ends.");
    };
    auto updater = make();
    runTask(updater->run(false, session, {}));
    EXPECT_EQ(updater->failure(), UpdateFailure::busy);
    EXPECT_EQ(updater->message(), "Update now is available once this session ends.");

    installer.unattended = false;
    runTask(updater->run(true, {}, {}));
    ASSERT_EQ(updater->stage(), UpdateStage::ready);
    runTask(updater->install(session, {}));
    EXPECT_EQ(updater->stage(), UpdateStage::ready);
    EXPECT_TRUE(updater->held());
    runTask(updater->run(false, session, {}));  // a blocked run leaves a ready package alone
    EXPECT_TRUE(updater->held());
    EXPECT_TRUE(installer.installed.isEmpty());
}

TEST_F(Updater, APackageChangedAfterItsCheckIsNotInstalled) {
    offer("1.0.4");
    installer.unattended = false;
    auto updater = make();
    runTask(updater->run(true, {}, {}));
    ASSERT_EQ(updater->stage(), UpdateStage::ready);
    QFile kept(*updater->file());
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("swapped");
    kept.close();
    runTask(updater->install({}, {}));
    EXPECT_EQ(updater->failure(), UpdateFailure::hash);
    EXPECT_FALSE(updater->file());
    EXPECT_TRUE(installer.installed.isEmpty());
}

TEST_F(Updater, InstallOutcomesSetTheStage) {
    struct Case {
        InstallOutcome outcome;
        UpdateStage stage;
        bool held;
        QString message;
    } cases[] = {
        {InstallOutcome::restarting, UpdateStage::restarting, false, ""},
        {InstallOutcome::held, UpdateStage::ready, true, ""},
        {InstallOutcome::restartPending, UpdateStage::installed, false,
         "Corvane 1.0.4 is installed. It restarts by itself once the session or request is over."},
    };
    offer("1.0.4");
    for (const auto& c : cases) {
        StandInInstaller with;
        with.outcome = c.outcome;
        auto updater = make(&with);
        runTask(updater->run(false, {}, {}));
        EXPECT_EQ(updater->stage(), c.stage);
        EXPECT_EQ(updater->held(), c.held);
        EXPECT_EQ(updater->message(), c.message);
    }
}

TEST_F(Updater, StartUpKeepsOnlyTheNewestUsablePackage) {
    for (const char* folder : {"1.0.2", "1.0.4", "1.0.5", "notes", "1.0.5/sub"}) {
        ASSERT_TRUE(QDir().mkpath(updates() + "/" + folder));
    }
    for (const char* file : {"1.0.4/corvane-1.0.4.tar.gz", "1.0.5/corvane-1.0.5.tar.gz",
                             "1.0.5/corvane.tar.gz.part2", "1.0.5/install.log", "stray"}) {
        QFile made(updates() + "/" + file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(home.filePath("elsewhere"), updates() + "/1.0.5/link"));
    ASSERT_TRUE(QFile::link(updates() + "/1.0.4", updates() + "/9.9.9"));  // a link is not a version folder
    auto updater = make();
    updater->clearLeftovers(home.filePath(".corvane-old-1.0.2"));
    EXPECT_EQ(entries(updates()), QStringList{"1.0.5"});
    EXPECT_EQ(entries(updates() + "/1.0.5"), QStringList{"corvane-1.0.5.tar.gz"});
    EXPECT_EQ(installer.removed, QStringList{home.filePath(".corvane-old-1.0.2")});

    updater->clearLeftovers(home.filePath("Corvane"));  // not an old copy's name
    EXPECT_EQ(installer.removed.size(), 1);

    clearUpdatesFolder(updates(), "1.0.5");  // nothing newer than the running version: all goes
    EXPECT_FALSE(QFileInfo::exists(updates()));

    QFile inPlace(updates());  // a file where the folder should be
    ASSERT_TRUE(inPlace.open(QIODevice::WriteOnly));
    inPlace.close();
    clearUpdatesFolder(updates(), "1.0.3");
    EXPECT_FALSE(QFileInfo::exists(updates()));
}

TEST_F(Updater, AFailedInstallIsShownAtStart) {
    auto updater = make();
    updater->startedAfterFailedInstall();
    EXPECT_EQ(updater->stage(), UpdateStage::failed);
    EXPECT_EQ(updater->failure(), UpdateFailure::install);
    EXPECT_EQ(updater->message(),
              "The update was not installed: the installer was cancelled or failed. This version "
              "of Corvane is still installed.");
    SelfUpdater without(
        SelfUpdaterParts{nullptr, "1.0.3", {}, [this] { return updates(); }, &downloader, {}});
    EXPECT_FALSE(without.supported());
    runTask(without.run(false, {}, {}));
    EXPECT_EQ(without.failure(), UpdateFailure::unsupported);
}

}  // namespace
