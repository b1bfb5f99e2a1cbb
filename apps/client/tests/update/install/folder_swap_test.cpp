// The folder copy's update with real archives, tar and folders in a scratch folder: the swap end to
// end with the restart into the new version once the old process has ended, the archive read from
// the file that was checked, every refusal leaving the installed copy as it was, the old folder
// moved back when the new one cannot take its place, and the names of old folders.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "corvane/testing/qt_application.h"
#include "corvane/testing/run_task.h"
#include "update/install/bundle_list.h"
#include "update/install/folder_swap.h"
#include "update/install/installation.h"
#include "update/install/system_update_installer.h"
#include "update/update_error.h"

namespace corvane::update {
namespace {

using corvane::testing::runTask;

void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Scratch {
    // The swap runs tar and the restart on an event loop.
    corvane::testing::CoreApplication app{"update_folder_swap_test"};
    QTemporaryDir dir;
    QString apps = dir.filePath(QStringLiteral("apps"));
    QString installed = apps + QStringLiteral("/corvane");
    QString log = dir.filePath(QStringLiteral("started.log"));
    std::vector<QString> remembered;

    Scratch() {
        QDir().mkpath(apps);
        makeCopy(installed, "1.0.3");
    }

    // A folder copy whose program writes its version and arguments into the log when started.
    void makeCopy(const QString& folder, const char* version) {
        writeFile(folder + "/corvane_client",
                  QByteArray("#!/bin/sh\necho \"") + version + " $*\" >> '" + log.toUtf8() + "'\n");
        QFile::setPermissions(folder + "/corvane_client",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeUser);
        writeFile(folder + "/libcorvane_app.so", QByteArray("library ") + version);
        writeFile(folder + "/corvane-input", "helper");
        writeFile(folder + "/.corvane-files",
                  "# Corvane bundle files v1\ncorvane_client\ncorvane-input\nlibcorvane_app.so\n");
    }

    // tar -czf of the named entries of stage.
    QString archive(const QString& name, const QString& stage, const QStringList& top) {
        const QString path = dir.filePath(name);
        QProcess tar;
        tar.start(QStringLiteral("tar"),
                  QStringList{QStringLiteral("-czf"), path, QStringLiteral("-C"), stage} + top);
        EXPECT_TRUE(tar.waitForFinished() && tar.exitCode() == 0) << tar.readAllStandardError().toStdString();
        return path;
    }

    QString release(const char* version) {
        const QString stage = dir.filePath(QStringLiteral("stage-") + QString::fromLatin1(version));
        makeCopy(stage + "/corvane", version);
        return archive(QStringLiteral("corvane-%1-linux-x64.tar.gz").arg(QString::fromLatin1(version)), stage,
                       {QStringLiteral("corvane")});
    }

    QString sha256Of(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return sha256OfDescriptor(file.handle());
    }

    void swap(const QString& archive) {
        const CheckedPackage package = CheckedPackage::open(archive, sha256Of(archive));
        QtUpdateProcesses processes;
        runTask(swapFolder(installed, QStringLiteral("corvane_client"), package, processes,
                           [this](const QString& path) { remembered.push_back(path); }));
    }
};

bool pollUntil(const std::function<bool()>& done, int deadlineMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > deadlineMs) {
            return false;
        }
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return true;
}

TEST(FolderSwap, AnInstalledTarballCopyIsReplacedAndRestartsAsTheNewVersion) {
    Scratch s;
    HostFacts facts = HostFacts::current();
    facts.os = QStringLiteral("linux");
    facts.abi = QStringLiteral("linux_x64");
    facts.executable = s.installed + QStringLiteral("/corvane_client");
    const std::optional<Installation> installation = detectInstallation(facts);
    ASSERT_TRUE(installation) << "the unpacked copy is not detected";
    ASSERT_EQ(installation->package, UpdatePackage::linuxTarball);
    ASSERT_TRUE(installation->autoInstalls());

    // The old app, still running while the restart command waits for it to end.
    QProcess oldApp;
    oldApp.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(oldApp.waitForStarted());

    const QString archive = s.release("1.0.4");
    ReleaseManifest manifest;
    manifest.version = QStringLiteral("1.0.4");
    manifest.sha256 = s.sha256Of(archive);
    const CheckedPackage package = CheckedPackage::open(archive, manifest.sha256);
    QtUpdateProcesses processes;
    int quits = 0;
    std::vector<bool> quitting;
    SystemUpdateInstaller installer(
        processes, [&quits] { ++quits; }, [&s](const QString& path) { s.remembered.push_back(path); },
        oldApp.processId());
    installer.relaunchArgs = {QStringLiteral("--background")};
    const InstallOutcome outcome = runTask(installer.install(
        *installation, UpdatePackage::linuxTarball, package, manifest, [] { return std::nullopt; },
        [&quitting](bool on) { quitting.push_back(on); }));
    EXPECT_EQ(outcome, InstallOutcome::restarting);
    EXPECT_EQ(quitting, std::vector<bool>{true});
    EXPECT_EQ(quits, 1);

    EXPECT_EQ(read(s.installed + "/libcorvane_app.so"), "library 1.0.4");
    ASSERT_EQ(s.remembered.size(), 1u);
    const QString old = s.remembered[0];
    EXPECT_EQ(QFileInfo(old).path(), s.apps);
    EXPECT_EQ(read(old + "/libcorvane_app.so"), "library 1.0.3");
    const QStringList left = entries(s.apps);
    ASSERT_EQ(left.size(), 2) << left.join(' ').toStdString();
    EXPECT_TRUE(left.contains(QStringLiteral("corvane")));
    EXPECT_FALSE(QFile::exists(s.log)) << "started before the old app ended";

    oldApp.terminate();
    ASSERT_TRUE(oldApp.waitForFinished());
    ASSERT_TRUE(pollUntil([&s] { return read(s.log).endsWith('\n'); }, 20000))
        << "the new version did not start";
    EXPECT_EQ(read(s.log), "1.0.4 --background\n");

    // The next start removes the old folder.
    removeOwnBundle(old);
    EXPECT_EQ(entries(s.apps), QStringList{QStringLiteral("corvane")});
}

TEST(FolderSwap, TheArchiveUnpackedIsTheFileThatWasChecked) {
    Scratch s;
    const QString archive = s.release("1.0.4");
    const CheckedPackage package = CheckedPackage::open(archive, s.sha256Of(archive));
    // Another archive takes the checked one's name after the check.
    const QString other = s.release("6.6.6");
    ASSERT_TRUE(QFile::remove(archive));
    ASSERT_TRUE(QFile::rename(other, archive));
    QtUpdateProcesses processes;
    runTask(
        swapFolder(s.installed, QStringLiteral("corvane_client"), package, processes, [](const QString&) {}));
    EXPECT_EQ(read(s.installed + "/libcorvane_app.so"), "library 1.0.4");
}

TEST(FolderSwap, ARefusedUpdateLeavesTheInstalledCopyAsItWas) {
    struct Case {
        const char* what;
        std::function<QString(Scratch&)> prepare;  // gives the archive
        const char* text;
    };
    const char* notCorvane = "The update was not installed: the archive does not hold Corvane.";
    const Case cases[] = {
        {"two top-level entries",
         [](Scratch& s) {
             const QString stage = s.dir.filePath(QStringLiteral("two"));
             s.makeCopy(stage + "/corvane", "1.0.4");
             writeFile(stage + "/README", "x");
             return s.archive(QStringLiteral("two.tar.gz"), stage,
                              {QStringLiteral("corvane"), QStringLiteral("README")});
         },
         notCorvane},
        {"a file the list does not name",
         [](Scratch& s) {
             const QString stage = s.dir.filePath(QStringLiteral("extra"));
             s.makeCopy(stage + "/corvane", "1.0.4");
             writeFile(stage + "/corvane/payload.so", "x");
             return s.archive(QStringLiteral("extra.tar.gz"), stage, {QStringLiteral("corvane")});
         },
         notCorvane},
        {"no program",
         [](Scratch& s) {
             const QString stage = s.dir.filePath(QStringLiteral("noprogram"));
             s.makeCopy(stage + "/corvane", "1.0.4");
             QFile::remove(stage + "/corvane/corvane_client");
             return s.archive(QStringLiteral("noprogram.tar.gz"), stage, {QStringLiteral("corvane")});
         },
         notCorvane},
        {"a single file",
         [](Scratch& s) {
             const QString stage = s.dir.filePath(QStringLiteral("file"));
             writeFile(stage + "/corvane", "x");
             return s.archive(QStringLiteral("file.tar.gz"), stage, {QStringLiteral("corvane")});
         },
         notCorvane},
        {"not an archive",
         [](Scratch& s) {
             writeFile(s.dir.filePath(QStringLiteral("broken.tar.gz")), QByteArray(4096, '\x5a'));
             return s.dir.filePath(QStringLiteral("broken.tar.gz"));
         },
         "The update was not installed: the archive could not be unpacked."},
        {"the installed folder holds a file of the user's",
         [](Scratch& s) {
             writeFile(s.installed + "/notes.txt", "mine");
             return s.release("1.0.4");
         },
         "Update this copy by hand: its folder holds files that are not Corvane's, so Corvane does not "
         "replace it. "
         "Download the new version from the download page."},
    };
    for (const Case& c : cases) {
        Scratch s;
        const QString archive = c.prepare(s);
        const QStringList before = entries(s.installed);
        try {
            s.swap(archive);
            ADD_FAILURE() << c.what << ": installed";
        } catch (const UpdateError& error) {
            EXPECT_EQ(error.failure, UpdateFailure::install) << c.what;
            EXPECT_EQ(error.message, QString::fromLatin1(c.text)) << c.what;
        }
        EXPECT_EQ(entries(s.apps), QStringList{QStringLiteral("corvane")}) << c.what;
        EXPECT_EQ(entries(s.installed), before) << c.what;
        EXPECT_EQ(read(s.installed + "/libcorvane_app.so"), "library 1.0.3") << c.what;
        EXPECT_TRUE(s.remembered.empty()) << c.what;
    }
}

TEST(ReplaceFolder, TheOldFolderMovesBackWhenTheNewOneCannotMoveIn) {
    Scratch s;
    const QString replacement = s.dir.filePath(QStringLiteral("new"));
    s.makeCopy(replacement, "1.0.4");
    int moves = 0;
    const FolderMove failsSecond = [&moves](const QString& from, const QString& to) {
        if (++moves == 2) {
            errno = EACCES;
            return false;
        }
        return moveWithoutReplacing(from, to);
    };
    try {
        replaceFolder(
            s.installed, replacement, [&s](const QString& path) { s.remembered.push_back(path); },
            failsSecond);
        ADD_FAILURE() << "replaced";
    } catch (const UpdateError& error) {
        EXPECT_EQ(error.message, QStringLiteral("The update was not installed: Permission denied."));
    }
    EXPECT_EQ(moves, 3);
    EXPECT_EQ(entries(s.apps), QStringList{QStringLiteral("corvane")});
    EXPECT_EQ(read(s.installed + "/libcorvane_app.so"), "library 1.0.3");
    EXPECT_TRUE(s.remembered.empty());
}

TEST(MoveAside, OldFoldersTakeAFreeTimedName) {
    Scratch s;
    QStringList tried;
    const FolderMove takenOnce = [&tried](const QString& from, const QString& to) {
        tried << to;
        if (tried.size() == 1) {
            errno = EEXIST;
            return false;
        }
        return moveWithoutReplacing(from, to);
    };
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QString aside = moveAside(s.installed, QStringLiteral(".app"), takenOnce);
    ASSERT_EQ(tried.size(), 2);
    EXPECT_EQ(aside, tried[1]);
    const QRegularExpressionMatch name =
        QRegularExpression(QStringLiteral("^\\.corvane-old-(\\d+)-(\\d+)\\.app$"))
            .match(QFileInfo(aside).fileName());
    ASSERT_TRUE(name.hasMatch()) << aside.toStdString();
    EXPECT_GE(name.captured(1).toLongLong(), before);
    EXPECT_LT(name.captured(2).toLongLong(), 1LL << 30);
    EXPECT_EQ(QFileInfo(aside).path(), s.apps);
    EXPECT_FALSE(QFileInfo::exists(s.installed));

    // A name that is already taken is never replaced, not even by an empty folder.
    QDir().mkpath(s.installed);
    EXPECT_FALSE(moveWithoutReplacing(aside, s.installed));
    EXPECT_EQ(errno == EEXIST || errno == ENOTEMPTY, true);
}

}  // namespace
}  // namespace corvane::update
