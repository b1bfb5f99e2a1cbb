// The update program's own copy of the package: a fresh folder only its user can enter, removed
// afterwards; the bytes of a regular file with the signed SHA-256; anything else in the file's place
// refused before it is opened for reading, and no other file's hash told.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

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

const std::string kAbcHash = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const std::string kEmptyHash = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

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
        copyPackage(scratch.file("package.deb", "abc"), folder, kAbcHash);
    }
    EXPECT_FALSE(fs::exists(made));
    EXPECT_THROW(PrivateFolder((scratch.path / "missing").string()), Refused);
}

TEST(PackageCopy, HoldsTheFilesBytesWhenTheyHaveTheSignedHash) {
    const Scratch scratch;
    const PrivateFolder folder(scratch.path.string());
    const std::string big(3 * 1024 * 1024 + 7, 'x');
    const PackageCopy copy = copyPackage(scratch.file("package.deb", "abc"), folder, kAbcHash);
    EXPECT_EQ(fs::path(copy.path).parent_path(), fs::path(folder.path()));
    EXPECT_EQ(contentOf(copy.path), "abc");
    struct stat status {};
    ASSERT_EQ(::stat(copy.path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // One copy per folder: a second one never writes over the first.
    EXPECT_THROW(copyPackage(scratch.file("other.deb", "abc"), folder, kAbcHash), Refused);
    EXPECT_EQ(contentOf(copy.path), "abc");
    const PrivateFolder second(scratch.path.string());
    EXPECT_EQ(contentOf(copyPackage(scratch.file("big.deb", big), second,
                                    "2d4e7639119cfc09b3615864bd82ef299c4d26e3524a23a31fc37185216617f1")
                            .path),
              big);
}

// A file that is not the signed package is refused without a word of its hash: the program runs as
// root, so the file could be one its caller may not read.
TEST(PackageCopy, AnotherFileIsRefusedWithoutItsHash) {
    const Scratch scratch;
    const struct {
        const char* what;
        std::string content;
        std::string hash;  // the file's own
    } cases[] = {
        {"other bytes", "abd", "a52d159f262b2c6ddb724a61840befc36eb30c88877a4030b65cbe86298449c9"},
        {"an empty file", "", kEmptyHash},
    };
    for (const auto& c : cases) {
        const PrivateFolder folder(scratch.path.string());
        try {
            copyPackage(scratch.file("package.deb", c.content), folder, kAbcHash);
            ADD_FAILURE() << c.what << " was copied";
        } catch (const Refused& refused) {
            EXPECT_EQ(refused.why, Refusal::packageNotSigned) << c.what;
            const std::string said = refused.what();
            EXPECT_EQ(said.find(c.hash), std::string::npos) << c.what << ": " << said;
            EXPECT_EQ(said.find(c.hash.substr(0, 16)), std::string::npos) << c.what << ": " << said;
        }
    }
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
            copyPackage(c.path, folder, kAbcHash);
            ADD_FAILURE() << c.what << " was copied";
        } catch (const Refused& refused) {
            EXPECT_EQ(refused.why, c.why) << c.what << ": " << refused.what();
        }
        EXPECT_FALSE(fs::exists(fs::path(folder.path()) / "corvane.deb")) << c.what;
    }
}

// Only a regular file is opened for reading: a pipe in the package's place is only looked at, so a
// writer waiting for its reader goes on waiting (a device is likewise never opened).
TEST(PackageCopy, APipeInThePackagesPlaceIsNeverOpened) {
    const Scratch scratch;
    const std::string pipe = (scratch.path / "pipe.deb").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::atomic<pid_t> writerTask{0};
    std::atomic<bool> writerIn{false};
    std::thread writer([&] {
        writerTask = ::gettid();
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);  // waits for a reader
        writerIn = true;
        if (fd >= 0) {
            ::close(fd);
        }
    });
    // Until the writer waits inside its open.
    const auto waiting = [&] {
        const pid_t task = writerTask;
        std::ifstream call("/proc/self/task/" + std::to_string(task) + "/syscall");
        long number = -1;
        return task != 0 && (call >> number) && number == SYS_openat;
    };
    for (int tries = 0; tries < 3000 && !waiting(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(waiting());

    const PrivateFolder folder(scratch.path.string());
    EXPECT_THROW(copyPackage(pipe, folder, kAbcHash), Refused);
    // A reader's open would have let the writer go at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(writerIn) << "the pipe was opened for reading";

    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer.join();
    ::close(reader);
}

}  // namespace
}  // namespace corvane::install_update
