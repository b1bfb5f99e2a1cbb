// The bundle list of a folder copy: which lists are valid, which folders count as wholly the app's
// own, and what the removal of an old copy at the next start deletes and keeps. Folders are built
// in a scratch folder as an unpacked release and a user's later additions leave them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

#include "update/install/bundle_list.h"
#include "update/install/install_paths.h"

namespace corvane::update {
namespace {

namespace fs = std::filesystem;

constexpr const char* kReleaseList =
    "# Corvane bundle files v1\n"
    "corvane_client\n"
    "corvane-input\n"
    "libcorvane_app.so\n"
    "share/icons/corvane.svg\n";

void write(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A copy as the release archive unpacks it.
QString releaseFolder(const QTemporaryDir& scratch, const QString& name = QStringLiteral("Corvane")) {
    const QString folder = scratch.filePath(name);
    for (const char* file :
         {"corvane_client", "corvane-input", "libcorvane_app.so", "share/icons/corvane.svg"}) {
        write(folder + "/" + file, "x");
    }
    write(folder + "/.corvane-files", kReleaseList);
    return folder;
}

TEST(BundleList, ListsAreReadOnlyWhenEveryLineIsASafeRelativePath) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {kReleaseList, true},
        {"  # Corvane bundle files v1  \r\n corvane_client \r\n\r\n\tlib/a.so\n", true},
        {"# Corvane bundle files v1", true},
        {"# Corvane bundle files v2\ncorvane_client\n", false},
        {"corvane_client\n# Corvane bundle files v1\n", false},
        {"", false},
        {"# Corvane bundle files v1\n/opt/corvane/corvane_client\n", false},
        {"# Corvane bundle files v1\nlib\\app.so\n", false},
        {"# Corvane bundle files v1\nlib//app.so\n", false},
        {"# Corvane bundle files v1\nlib/\n", false},
        {"# Corvane bundle files v1\n./corvane_client\n", false},
        {"# Corvane bundle files v1\nlib/../../etc/passwd\n", false},
        {"# Corvane bundle files v1\n..\n", false},
        {"# Corvane bundle files v1\n.corvane-files.d/x\n..hidden\n", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseBundleList(c.text).has_value(), c.valid) << c.text;
    }
}

TEST(BundleList, FoldersAreTheLeadingPartsOfListedPaths) {
    const auto list = parseBundleList("# Corvane bundle files v1\na/b/c.txt\na/d\ne\n");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->paths, (std::set<std::string>{"a/b/c.txt", "a/d", "e"}));
    EXPECT_EQ(list->folders, (std::set<std::string>{"a", "a/b"}));
}

TEST(OwnBundleFolder, OnlyAFolderHoldingNothingButItsListedFiles) {
    struct Case {
        const char* what;
        std::function<void(const QString&)> change;
        bool own;
    };
    const Case cases[] = {
        {"as unpacked", [](const QString&) {}, true},
        {"with a write probe left at the top",
         [](const QString& f) { write(f + "/.corvane-write-12_34", ""); }, true},
        {"a write probe below the top",
         [](const QString& f) { write(f + "/share/.corvane-write-12_34", ""); }, false},
        {"one file the list does not name", [](const QString& f) { write(f + "/notes.txt", "mine"); }, false},
        {"an unlisted empty folder", [](const QString& f) { QDir().mkpath(f + "/share/extra"); }, false},
        {"the list lacks the application library",
         [](const QString& f) {
             write(f + "/.corvane-files",
                   "# Corvane bundle files v1\ncorvane_client\ncorvane-input\n"
                   "share/icons/corvane.svg\nlibcorvane_app.so.1\n");
         },
         false},
        {"the list lacks the program",
         [](const QString& f) {
             write(f + "/.corvane-files",
                   "# Corvane bundle files v1\ncorvane-input\nlibcorvane_app.so\nshare/icons/corvane.svg\n");
         },
         false},
        {"the list has a line with ..",
         [](const QString& f) { write(f + "/.corvane-files", QByteArray(kReleaseList) + "share/../x\n"); },
         false},
        {"the list is a folder",
         [](const QString& f) {
             QFile::remove(f + "/.corvane-files");
             QDir().mkpath(f + "/.corvane-files");
         },
         false},
        {"a listed folder is a link to elsewhere",
         [](const QString& f) {
             QDir(f + "/share").removeRecursively();
             fs::create_directory_symlink("/usr/share", (f + "/share").toStdString());
         },
         false},
        {"a listed file is a link",
         [](const QString& f) {
             QFile::remove(f + "/corvane-input");
             fs::create_symlink("/bin/sh", (f + "/corvane-input").toStdString());
         },
         true},
        {"a listed file is missing", [](const QString& f) { QFile::remove(f + "/corvane-input"); }, true},
    };
    for (const Case& c : cases) {
        QTemporaryDir scratch;
        const QString folder = releaseFolder(scratch);
        c.change(folder);
        EXPECT_EQ(ownBundleFolder(folder), c.own) << c.what;
    }
}

TEST(OwnBundleFolder, TheFolderItselfMustBeARealFolder) {
    QTemporaryDir scratch;
    const QString folder = releaseFolder(scratch);
    const QString link = scratch.filePath(QStringLiteral("link"));
    fs::create_directory_symlink(folder.toStdString(), link.toStdString());
    EXPECT_TRUE(ownBundleFolder(folder));
    EXPECT_FALSE(ownBundleFolder(link));
    EXPECT_FALSE(ownBundleFolder(scratch.filePath(QStringLiteral("missing"))));
}

TEST(FolderWritable, ProbesWithoutLeavingAnything) {
    QTemporaryDir scratch;
    EXPECT_TRUE(folderWritable(scratch.path()));
    EXPECT_TRUE(
        QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(folderWritable(scratch.filePath(QStringLiteral("missing"))));
    write(scratch.filePath(QStringLiteral("file")), "x");
    EXPECT_FALSE(folderWritable(scratch.filePath(QStringLiteral("file"))));
}

TEST(RemoveOwnBundle, AnOldCopyLosesWhatItsListNamesAndNothingElse) {
    QTemporaryDir scratch;
    const QString folder = releaseFolder(scratch, QStringLiteral(".corvane-old-1700000000000-5"));
    write(folder + "/share/icons/mine.png", "the user's");
    removeOwnBundle(folder);
    EXPECT_TRUE(QFile::exists(folder + "/share/icons/mine.png"));
    EXPECT_FALSE(QFile::exists(folder + "/share/icons/corvane.svg"));
    EXPECT_FALSE(QFile::exists(folder + "/corvane_client"));
    EXPECT_FALSE(QFile::exists(folder + "/.corvane-files"));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("share")});

    const QString whole = releaseFolder(scratch, QStringLiteral(".corvane-old-1700000000000-6"));
    removeOwnBundle(whole);
    EXPECT_FALSE(QFileInfo::exists(whole));
}

TEST(RemoveOwnBundle, NeverReachesThroughALinkOrWithoutAValidList) {
    QTemporaryDir scratch;
    QTemporaryDir outside;
    write(outside.filePath(QStringLiteral("icons/corvane.svg")), "not ours");
    const QString folder = releaseFolder(scratch, QStringLiteral(".corvane-old-1-1"));
    QDir(folder + "/share").removeRecursively();
    fs::create_directory_symlink(outside.path().toStdString(), (folder + "/share").toStdString());
    removeOwnBundle(folder);
    EXPECT_TRUE(QFile::exists(outside.filePath(QStringLiteral("icons/corvane.svg"))));
    EXPECT_TRUE(QFileInfo(folder + "/share").isSymLink());

    const QString invalid = releaseFolder(scratch, QStringLiteral(".corvane-old-1-2"));
    write(invalid + "/.corvane-files", "# Corvane bundle files v1\n../corvane_client\n");
    removeOwnBundle(invalid);
    EXPECT_TRUE(QFile::exists(invalid + "/corvane_client"));

    // A link in the old copy's place goes, the folder it points to stays.
    const QString link = scratch.filePath(QStringLiteral(".corvane-old-1-3"));
    fs::create_directory_symlink(outside.path().toStdString(), link.toStdString());
    removeOwnBundle(link);
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFile::exists(outside.filePath(QStringLiteral("icons/corvane.svg"))));
}

TEST(RemoveOwnAppBundle, OnlyABundleThatNamesThisApp) {
    QTemporaryDir scratch;
    const QString ours = scratch.filePath(QStringLiteral(".corvane-old-1-1.app"));
    write(ours + "/Contents/Info.plist", "<key>CFBundleIdentifier</key><string>com.corvane.app</string>");
    write(ours + "/Contents/MacOS/Corvane", "x");
    const QString other = scratch.filePath(QStringLiteral(".corvane-old-1-2.app"));
    write(other + "/Contents/Info.plist", "<string>org.example.other</string>");
    removeOwnAppBundle(ours);
    removeOwnAppBundle(other);
    EXPECT_FALSE(QFileInfo::exists(ours));
    EXPECT_TRUE(QFileInfo::exists(other + "/Contents/Info.plist"));
}

TEST(RemoveLeftover, OnlyWhatAnUpdateSetAside) {
    QTemporaryDir scratch;
    const QString folder = releaseFolder(scratch, QStringLiteral(".corvane-old-1700000000000-7"));
    const QString bundle = scratch.filePath(QStringLiteral(".corvane-old-1700000000000-8.app"));
    write(bundle + "/Contents/Info.plist", "<string>com.corvane.app</string>");
    const QString current = releaseFolder(scratch, QStringLiteral("corvane"));
    removeLeftover(folder);
    removeLeftover(bundle);
    removeLeftover(current);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(bundle));
    EXPECT_TRUE(ownBundleFolder(current));
}

TEST(InstallPaths, NameAndParentInBothStyles) {
    struct Case {
        const char* path;
        const char* name;
        const char* parent;
    };
    const Case cases[] = {
        {"/opt/corvane/corvane_client", "corvane_client", "/opt/corvane"},
        {"/home/u/Corvane/", "", "/home/u"},
        {"/corvane", "corvane", "/"},
        {"/", "", "/"},
        {"corvane", "corvane", "corvane"},
        {"C:\\Program Files\\Corvane\\corvane.exe", "corvane.exe", "C:\\Program Files\\Corvane"},
        {"C:\\Users\\u\\", "", "C:\\Users"},
        {"C:/mixed\\path", "mixed\\path", "C:"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pathName(QString::fromUtf8(c.path)), QString::fromUtf8(c.name)) << c.path;
        EXPECT_EQ(pathParent(QString::fromUtf8(c.path)), QString::fromUtf8(c.parent)) << c.path;
    }
}

}  // namespace
}  // namespace corvane::update
