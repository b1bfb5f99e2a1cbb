// The installation step with stand-in processes: the Debian package's update program and what each
// of its answers means, the restart at once or once nothing blocks, a restart that cannot start,
// and the package checked once more from the file it is installed from.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

#include "corvane/testing/qt_application.h"
#include "corvane/testing/run_task.h"
#include "update/install/system_update_installer.h"
#include "update/update_error.h"

namespace corvane::update {
namespace {

using corvane::testing::runTask;

class StandInProcesses : public SystemUpdateProcesses {
public:
    QCoro::Task<int> run(UpdateCommand command) override {
        ran.push_back(command);
        if (cannotRun) {
            throw ProcessStartError(QStringLiteral("No such file or directory"));
        }
        co_return exitCode;
    }
    void startDetached(const UpdateCommand& command) override {
        if (cannotStart) {
            throw ProcessStartError(QStringLiteral("Permission denied"));
        }
        detached.push_back(command);
    }
    int exitCode = 0;
    bool cannotRun = false;
    bool cannotStart = false;
    std::vector<UpdateCommand> ran;
    std::vector<UpdateCommand> detached;
};

struct Fixture {
    // Installing runs tasks on an event loop.
    corvane::testing::CoreApplication app{"update_install_test"};

    Fixture() {
        QFile file(package);
        file.open(QIODevice::WriteOnly);
        file.write("a Debian package");
        file.close();
        QFile readBack(package);
        readBack.open(QIODevice::ReadOnly);
        sha256 = sha256OfDescriptor(readBack.handle());
        manifest = ReleaseManifest{QStringLiteral("1.0.4"),
                                   QStringLiteral("linux"),
                                   QStringLiteral("x64"),
                                   QStringLiteral("stable"),
                                   QStringLiteral("https://downloads.example/corvane_1.0.4_amd64.deb"),
                                   sha256,
                                   QStringLiteral("corvane_1.0.4_amd64.deb"),
                                   QStringLiteral("c2lnbmVk")};
        installer.relaunchArgs = {QStringLiteral("--background")};
    }
    InstallOutcome install(std::optional<QString> block = std::nullopt) {
        const CheckedPackage checked = CheckedPackage::open(package, sha256);
        return runTask(installer.install(
            deb, UpdatePackage::linuxDeb, checked, manifest, [block] { return block; },
            [this](bool on) { quitting.push_back(on); }));
    }
    QTemporaryDir scratch;
    QString package = scratch.filePath(QStringLiteral("corvane_1.0.4_amd64.deb"));
    QString sha256;
    ReleaseManifest manifest;
    Installation deb{UpdatePackage::linuxDeb, QStringLiteral("/opt/corvane/corvane_client"), std::nullopt,
                     std::nullopt};
    StandInProcesses processes;
    int quits = 0;
    std::vector<bool> quitting;
    SystemUpdateInstaller installer{processes, [this] { ++quits; }, [](const QString&) {}, 4242};
};

UpdateCommand expectedRestart() {
    return relaunchCommand(4242,
                           {QStringLiteral("/opt/corvane/corvane_client"), QStringLiteral("--background")});
}

TEST(DebInstall, TheUpdateProgramRunsAsRootWithTheSignedReleaseAndTheAppRestarts) {
    Fixture f;
    EXPECT_EQ(f.install(), InstallOutcome::restarting);
    ASSERT_EQ(f.processes.ran.size(), 1u);
    // The program as root decides for itself: it gets the signed text and its signature, which it
    // verifies with its own key, never a hash to trust.
    EXPECT_EQ(f.processes.ran[0].program, QStringLiteral("/usr/bin/pkexec"));
    EXPECT_EQ(f.processes.ran[0].arguments,
              (QStringList{QStringLiteral("/opt/corvane/corvane-install-update"), f.package,
                           QStringLiteral("1.0.4\nlinux\nx64\nstable\nhttps://downloads.example/"
                                          "corvane_1.0.4_amd64.deb\n") +
                               f.sha256 + QStringLiteral("\ncorvane_1.0.4_amd64.deb"),
                           QStringLiteral("c2lnbmVk")}));
    EXPECT_TRUE(f.processes.ran[0].environment.isEmpty());
    ASSERT_EQ(f.processes.detached.size(), 1u);
    EXPECT_EQ(f.processes.detached[0], expectedRestart());
    const QStringList& restart = f.processes.detached[0].arguments;
    EXPECT_EQ(restart.mid(2),
              (QStringList{QStringLiteral("corvane-update"), QStringLiteral("4242"),
                           QStringLiteral("/opt/corvane/corvane_client"), QStringLiteral("--background")}));
    EXPECT_EQ(f.quitting, std::vector<bool>{true});
    EXPECT_EQ(f.quits, 1);
}

TEST(DebInstall, EachAnswerOfTheUpdateProgramHasItsSentence) {
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {
        {65, "The update was not installed: the downloaded file changed after it was checked."},
        {126, "The update was not installed: the password prompt was cancelled or refused."},
        {127, "The update was not installed: the password prompt was cancelled or refused."},
        {1, "The update was not installed: the package manager failed (exit 1)."},
        {100, "The update was not installed: the package manager failed (exit 100)."},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.processes.exitCode = c.code;
        try {
            f.install();
            ADD_FAILURE() << c.code << " installed";
        } catch (const UpdateError& error) {
            EXPECT_EQ(error.failure, UpdateFailure::install);
            EXPECT_EQ(error.message, QString::fromLatin1(c.text));
        }
        EXPECT_TRUE(f.processes.detached.empty()) << c.code;
        EXPECT_EQ(f.quits, 0);
    }
    Fixture f;
    f.processes.cannotRun = true;
    try {
        f.install();
        ADD_FAILURE() << "installed without pkexec";
    } catch (const UpdateError& error) {
        EXPECT_EQ(
            error.message,
            QStringLiteral(
                "The update was not installed: /usr/bin/pkexec could not run (No such file or directory)."));
    }
}

TEST(Restart, WaitsWhileSomethingBlocksAndRunsWhenAsked) {
    Fixture f;
    EXPECT_EQ(f.install(QStringLiteral("A session is live.")), InstallOutcome::restartPending);
    EXPECT_EQ(f.installer.pendingRestart, expectedRestart());
    EXPECT_TRUE(f.processes.detached.empty());
    EXPECT_EQ(f.quits, 0);
    f.installer.restart([&f](bool on) { f.quitting.push_back(on); });
    EXPECT_EQ(f.installer.pendingRestart, std::nullopt);
    ASSERT_EQ(f.processes.detached.size(), 1u);
    EXPECT_EQ(f.processes.detached[0], expectedRestart());
    EXPECT_EQ(f.quits, 1);
    // Nothing waits any more: a second call does nothing.
    f.installer.restart([&f](bool on) { f.quitting.push_back(on); });
    EXPECT_EQ(f.quits, 1);
    EXPECT_EQ(f.quitting, std::vector<bool>{true});
}

TEST(Restart, WithoutAQuittingCallbackTheQuitAloneLeaves) {
    Fixture f;
    const CheckedPackage checked = CheckedPackage::open(f.package, f.sha256);
    EXPECT_EQ(
        runTask(f.installer.install(
            f.deb, UpdatePackage::linuxDeb, checked, f.manifest, [] { return std::nullopt; }, Quitting())),
        InstallOutcome::restarting);
    EXPECT_EQ(f.processes.detached.size(), 1u);
    EXPECT_EQ(f.quits, 1);
}

TEST(Restart, ARestartThatCannotStartAbandonsTheQuit) {
    Fixture f;
    f.processes.cannotStart = true;
    try {
        f.install();
        ADD_FAILURE() << "restarted";
    } catch (const UpdateError& error) {
        EXPECT_EQ(error.failure, UpdateFailure::install);
        EXPECT_EQ(
            error.message,
            QStringLiteral("The update was not installed: /bin/sh could not start (Permission denied)."));
    }
    EXPECT_EQ(f.quitting, (std::vector<bool>{true, false}));
    EXPECT_EQ(f.quits, 0);
}

TEST(Install, KindsThisBuildDoesNotInstallFailPlainly) {
    for (const UpdatePackage package : {UpdatePackage::windowsSetup, UpdatePackage::macosZip,
                                        UpdatePackage::macosDmg, UpdatePackage::androidApk}) {
        Fixture f;
        const CheckedPackage checked = CheckedPackage::open(f.package, f.sha256);
        try {
            runTask(f.installer.install(
                f.deb, package, checked, f.manifest, [] { return std::nullopt; }, [](bool) {}));
            ADD_FAILURE() << toText(package).toStdString();
        } catch (const UpdateError& error) {
            EXPECT_EQ(error.message, QStringLiteral("This build of Corvane cannot install updates."));
        }
        EXPECT_TRUE(f.processes.ran.empty());
        EXPECT_EQ(f.quits, 0);
    }
}

TEST(CheckedPackage, OnlyTheFileOfTheSignedHash) {
    Fixture f;
    const QString link = f.scratch.filePath(QStringLiteral("link.deb"));
    std::filesystem::create_symlink(f.package.toStdString(), link.toStdString());
    const QString folder = f.scratch.filePath(QStringLiteral("folder"));
    std::filesystem::create_directory(folder.toStdString());
    struct Case {
        const char* what;
        QString path;
        QString sha256;
    };
    const Case refused[] = {
        {"another hash", f.package, QString(64, QLatin1Char('0'))},
        {"the hash in upper case", f.package, f.sha256.toUpper()},
        {"no hash", f.package, QString()},
        {"a missing file", f.scratch.filePath(QStringLiteral("gone.deb")), f.sha256},
        {"a link to the file", link, f.sha256},
        {"a folder", folder, f.sha256},
    };
    for (const Case& c : refused) {
        try {
            CheckedPackage::open(c.path, c.sha256);
            ADD_FAILURE() << c.what;
        } catch (const UpdateError& error) {
            EXPECT_EQ(error.failure, UpdateFailure::hash) << c.what;
            EXPECT_EQ(error.message,
                      QStringLiteral(
                          "The downloaded file does not match the signed release. Nothing was installed."));
        }
    }
    const CheckedPackage checked = CheckedPackage::open(f.package, f.sha256);
    EXPECT_EQ(checked.path(), f.package);
    // Whoever installs it reads it from its start.
    char first = 0;
    EXPECT_EQ(::read(checked.descriptor(), &first, 1), 1);
    EXPECT_EQ(first, 'a');
}

}  // namespace
}  // namespace corvane::update
