// Which kind of copy is running, from the facts of the machine: each kind with the paths and
// environment that make it, each condition that rules it out, and which kinds install unattended.
#include <gtest/gtest.h>

#include <QSet>

#include "corvane/testing/qt_application.h"
#include "update/install/installation.h"

namespace corvane::update {
namespace {

struct Machine {
    QString os = QStringLiteral("linux");
    QString abi = QStringLiteral("linux_x64");
    QString executable;
    QSet<QString> files;
    QSet<QString> writable;
    QSet<QString> ownFolders;
    QHash<QString, QString> environment;

    HostFacts facts() const {
        HostFacts facts;
        facts.os = os;
        facts.abi = abi;
        facts.executable = executable;
        facts.environment = environment;
        facts.fileExists = [files = files](const QString& path) { return files.contains(path); };
        facts.folderWritable = [writable = writable](const QString& path) { return writable.contains(path); };
        facts.ownBundleFolder = [own = ownFolders](const QString& path) { return own.contains(path); };
        return facts;
    }
};

Machine debMachine() {
    Machine m;
    m.executable = QStringLiteral("/opt/corvane/corvane_client");
    m.files = {QStringLiteral("/opt/corvane/corvane_client"),
               QStringLiteral("/opt/corvane/libcorvane_app.so"),
               QStringLiteral("/var/lib/dpkg/info/corvane.list"),
               QStringLiteral("/opt/corvane/corvane-install-update")};
    return m;
}

Machine tarballMachine(const QString& folder = QStringLiteral("/home/ana/Apps/corvane")) {
    Machine m;
    m.executable = folder + QStringLiteral("/corvane_client");
    m.files = {m.executable, folder + QStringLiteral("/libcorvane_app.so")};
    const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
    m.writable = {folder, folder.left(slash)};
    m.ownFolders = {folder};
    return m;
}

Machine macMachine(const QString& bundle = QStringLiteral("/Applications/Corvane.app")) {
    Machine m;
    m.os = QStringLiteral("macos");
    m.abi = QStringLiteral("macos_arm64");
    m.executable = bundle + QStringLiteral("/Contents/MacOS/corvane_client");
    m.writable = {bundle, bundle.left(bundle.lastIndexOf(QLatin1Char('/')))};
    return m;
}

Machine windowsMachine(const QString& program) {
    Machine m;
    m.os = QStringLiteral("windows");
    m.abi = QStringLiteral("windows_x64");
    m.executable = program;
    m.files = {program.left(program.lastIndexOf(QLatin1Char('\\'))) + QStringLiteral("\\unins000.exe")};
    m.environment = {{QStringLiteral("ProgramFiles"), QStringLiteral("C:\\Program Files")},
                     {QStringLiteral("ProgramFiles(x86)"), QStringLiteral("C:\\Program Files (x86)")},
                     {QStringLiteral("LOCALAPPDATA"), QStringLiteral("C:\\Users\\Ana\\AppData\\Local")}};
    return m;
}

std::optional<Installation> found(UpdatePackage package, const QString& path,
                                  std::optional<UpdatePackage> fallback = std::nullopt,
                                  std::optional<QString> scope = std::nullopt) {
    return Installation{package, path, fallback, scope};
}

TEST(DetectInstallation, EachKindAndWhatRulesItOut) {
    struct Case {
        const char* what;
        Machine machine;
        std::optional<Installation> expected;
    };
    std::vector<Case> cases;
    cases.push_back({"the Debian package", debMachine(),
                     found(UpdatePackage::linuxDeb, QStringLiteral("/opt/corvane/corvane_client"))});
    {
        Machine m = debMachine();
        m.files.remove(QStringLiteral("/var/lib/dpkg/info/corvane.list"));
        cases.push_back({"/opt/corvane without dpkg's list of the package", m, std::nullopt});
    }
    {
        Machine m = debMachine();
        m.files.remove(QStringLiteral("/opt/corvane/corvane-install-update"));
        cases.push_back({"the package without its update program", m, std::nullopt});
    }
    {
        Machine m = debMachine();
        m.abi = QStringLiteral("linux_arm64");
        cases.push_back({"the Debian package on another processor", m, std::nullopt});
    }
    cases.push_back(
        {"a tarball copy in the home folder", tarballMachine(),
         found(UpdatePackage::linuxTarball, QStringLiteral("/home/ana/Apps/corvane/corvane_client"))});
    {
        Machine m = tarballMachine();
        m.files.remove(QStringLiteral("/home/ana/Apps/corvane/libcorvane_app.so"));
        cases.push_back({"a program without the application library beside it", m, std::nullopt});
    }
    for (const char* folder :
         {"/opt/corvane-portable", "/usr/local/corvane", "/home/ana/src/build/linux/x64"}) {
        cases.push_back({folder, tarballMachine(QString::fromLatin1(folder)), std::nullopt});
    }
    {
        Machine m = tarballMachine();
        m.writable.remove(QStringLiteral("/home/ana/Apps"));
        cases.push_back({"a tarball copy whose parent folder is read-only", m, std::nullopt});
    }
    {
        Machine m = tarballMachine();
        m.writable.remove(QStringLiteral("/home/ana/Apps/corvane"));
        cases.push_back({"a read-only tarball copy", m, std::nullopt});
    }
    {
        Machine m = tarballMachine();
        m.ownFolders.clear();
        cases.push_back({"a folder that holds files that are not the app's", m, std::nullopt});
    }
    cases.push_back({"a macOS bundle that can be replaced", macMachine(),
                     found(UpdatePackage::macosZip, QStringLiteral("/Applications/Corvane.app"),
                           UpdatePackage::macosDmg)});
    {
        Machine m = macMachine();
        m.writable.remove(QStringLiteral("/Applications"));
        cases.push_back({"a macOS bundle in a folder only an administrator writes", m,
                         found(UpdatePackage::macosDmg, QStringLiteral("/Applications/Corvane.app"))});
    }
    {
        const QString translocated =
            QStringLiteral("/private/var/folders/x/AppTranslocation/1234/d/Corvane.app");
        cases.push_back({"a translocated macOS bundle", macMachine(translocated),
                         found(UpdatePackage::macosDmg, translocated)});
    }
    {
        Machine m = macMachine();
        m.executable = QStringLiteral("/usr/local/bin/corvane_client");
        cases.push_back({"a macOS program outside a bundle", m, std::nullopt});
    }
    cases.push_back(
        {"Windows, under Program Files",
         windowsMachine(QStringLiteral("C:\\Program Files\\Corvane\\Corvane.EXE")),
         found(UpdatePackage::windowsSetup, QStringLiteral("C:\\Program Files\\Corvane\\Corvane.EXE"),
               std::nullopt, QStringLiteral("/ALLUSERS"))});
    cases.push_back(
        {"Windows, per user",
         windowsMachine(QStringLiteral("c:\\users\\ana\\appdata\\local\\Programs\\Corvane\\corvane.exe")),
         found(UpdatePackage::windowsSetup,
               QStringLiteral("c:\\users\\ana\\appdata\\local\\Programs\\Corvane\\corvane.exe"), std::nullopt,
               QStringLiteral("/CURRENTUSER"))});
    cases.push_back({"Windows, another drive",
                     windowsMachine(QStringLiteral("D:\\Tools\\Corvane\\corvane.exe")),
                     found(UpdatePackage::windowsSetup, QStringLiteral("D:\\Tools\\Corvane\\corvane.exe"))});
    {
        Machine m = windowsMachine(QStringLiteral("C:\\Program Files\\Corvane\\corvane.exe"));
        m.files.clear();
        cases.push_back({"Windows without the setup's uninstaller", m, std::nullopt});
    }
    {
        Machine m = debMachine();
        m.os = QStringLiteral("android");
        cases.push_back({"Android", m, std::nullopt});
    }
    {
        Machine m = debMachine();
        m.os = QStringLiteral("freebsd");
        cases.push_back({"another system", m, std::nullopt});
    }
    for (const Case& c : cases) {
        const std::optional<Installation> got = detectInstallation(c.machine.facts());
        EXPECT_EQ(got, c.expected) << c.what << ": " << (got ? got->toText().toStdString() : "none");
    }
}

TEST(DetectInstallation, TheRunningTestIsNoUpdatableCopy) {
    // A program in the build tree has no bundle list: it offers only the download page.
    const corvane::testing::CoreApplication app("update_install_test");  // the program's own path
    EXPECT_EQ(detectInstallation(HostFacts::current()), std::nullopt);
}

TEST(InstallsUnattended, OnlyTheKindsThatNeedNobodysConfirmation) {
    const Installation perUser{UpdatePackage::windowsSetup, QStringLiteral("C:\\x.exe"), std::nullopt,
                               QStringLiteral("/CURRENTUSER")};
    const Installation allUsers{UpdatePackage::windowsSetup, QStringLiteral("C:\\x.exe"), std::nullopt,
                                QStringLiteral("/ALLUSERS")};
    const Installation other{UpdatePackage::linuxDeb, QStringLiteral("/opt/corvane/corvane_client"),
                             std::nullopt, std::nullopt};
    struct Case {
        Installation installation;
        UpdatePackage package;
        bool unattended;
    };
    const Case cases[] = {
        {other, UpdatePackage::linuxTarball, true},   {other, UpdatePackage::macosZip, true},
        {perUser, UpdatePackage::windowsSetup, true}, {allUsers, UpdatePackage::windowsSetup, false},
        {other, UpdatePackage::windowsSetup, false},  {other, UpdatePackage::linuxDeb, false},
        {other, UpdatePackage::macosDmg, false},      {other, UpdatePackage::androidApk, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(installsUnattended(c.installation, c.package), c.unattended)
            << c.installation.toText().toStdString() << " " << toText(c.package).toStdString();
    }
    EXPECT_EQ(Installation(other).toText(),
              QStringLiteral("Installation(UpdatePackage.linuxDeb, /opt/corvane/corvane_client, fallback: "
                             "null, scope: null)"));
    EXPECT_EQ(other.folder(), QStringLiteral("/opt/corvane"));
}

}  // namespace
}  // namespace corvane::update
