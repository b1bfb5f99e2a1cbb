// The update program's own copy of the package: a fresh folder only its user can enter, removed
// afterwards; the bytes and their SHA-256 of a regular file; anything else in the file's place
// refused without waiting on it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "private_copy.h"
#include "refusal.h"

namespace corvane::install_update {
namespace {

namespace fs = std::filesystem;

struct Scratch {
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "install-update-test.XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~Scratch() { fs::remove_all(path); }
    std::string file(const std::string& name, const std::string& content) const {
        const std::string at = (path / name).string();
        std::ofstream(at, std::ios::binary) << content;
        return at;
    }
    fs::path path;
};

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PrivateFolder, OnlyItsUserEntersItAndItGoesWithItsContents) {
    const Scratch scratch;
    std::string made;
    {
        const PrivateFolder folder(scratch.path.string());
        made = folder.path();
        struct stat status {};
        ASSERT_EQ(::lstat(made.c_str(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_mode & 07777, 0700u);
        EXPECT_EQ(status.st_uid, ::geteuid());
        EXPECT_EQ(fs::path(made).parent_path(), scratch.path);
        copyPackage(scratch.file("package.deb", "bytes"), folder);
    }
    EXPECT_FALSE(fs::exists(made));
    EXPECT_THROW(PrivateFolder((scratch.path / "missing").string()), Refused);
}

TEST(PackageCopy, HoldsTheFilesBytesAndTheirHash) {
    const Scratch scratch;
    const PrivateFolder folder(scratch.path.string());
    const std::string big(3 * 1024 * 1024 + 7, 'x');
    const PackageCopy copy = copyPackage(scratch.file("package.deb", "abc"), folder);
    EXPECT_EQ(fs::path(copy.path).parent_path(), fs::path(folder.path()));
    EXPECT_EQ(contentOf(copy.path), "abc");
    EXPECT_EQ(copy.sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    struct stat status {};
    ASSERT_EQ(::stat(copy.path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // One copy per folder: a second one never writes over the first.
    EXPECT_THROW(copyPackage(scratch.file("other.deb", "other"), folder), Refused);
    EXPECT_EQ(contentOf(copy.path), "abc");
    const PrivateFolder second(scratch.path.string());
    EXPECT_EQ(contentOf(copyPackage(scratch.file("big.deb", big), second).path), big);
}

TEST(PackageCopy, OnlyARegularFileReachedWithoutALinkAtItsEnd) {
    const Scratch scratch;
    const std::string target = scratch.file("package.deb", "abc");
    fs::create_symlink(target, scratch.path / "link.deb");
    ASSERT_EQ(::mkfifo((scratch.path / "pipe.deb").c_str(), 0600), 0);
    fs::create_directory(scratch.path / "folder.deb");
    struct Case {
        const char* what;
        std::string path;
        Refusal why;
    };
    const Case cases[] = {
        {"a symbolic link", (scratch.path / "link.deb").string(), Refusal::packageNotSigned},
        {"a named pipe nobody writes", (scratch.path / "pipe.deb").string(), Refusal::packageNotSigned},
        {"a folder", (scratch.path / "folder.deb").string(), Refusal::packageNotSigned},
        {"a missing file", (scratch.path / "gone.deb").string(), Refusal::packageNotSigned},
        {"a device", "/dev/zero", Refusal::packageNotSigned},
    };
    for (const Case& c : cases) {
        const PrivateFolder folder(scratch.path.string());
        try {
            copyPackage(c.path, folder);
            ADD_FAILURE() << c.what << " was copied";
        } catch (const Refused& refused) {
            EXPECT_EQ(refused.why, c.why) << c.what << ": " << refused.what();
        }
        EXPECT_FALSE(fs::exists(fs::path(folder.path()) / "corvane.deb")) << c.what;
    }
}

}  // namespace
}  // namespace corvane::install_update
