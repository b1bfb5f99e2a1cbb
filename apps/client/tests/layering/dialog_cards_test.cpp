// Every dialog of the client wears the one card of ui/elements/dialog_card.h: a source that makes a
// dialog (its own class or a plain one) also dresses it, itself or through the unattended dialogs'
// frame. The system's file choosers are the platform's and stay out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

TEST(DialogCards, EverySourceThatMakesADialogDressesIt) {
    const fs::path root = CORVANE_CLIENT_SOURCES;
    const std::regex makes(R"((new QDialog\(|:\s*QDialog\())");
    const std::regex dresses(R"(\b(frameAsCard|frameDialog)\()");
    int dialogs = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp") {
            continue;
        }
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        if (std::regex_search(source, makes)) {
            ++dialogs;
            EXPECT_TRUE(std::regex_search(source, dresses))
                << entry.path() << " makes a dialog without its card";
        }
    }
    EXPECT_GT(dialogs, 10);  // the scan found the dialogs
}

}  // namespace
