#include "layering/include_layers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace corvane::layering {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(IncludeLayers, TheClientKeepsToItsLayers) {
    const fs::path root = CORVANE_CLIENT_SOURCES;
    const auto layers = parseLayers(readFile(root / "layers.txt"));
    ASSERT_FALSE(layers.empty());
    for (const auto& fault : layerFaults(layers, scanIncludes(root))) {
        ADD_FAILURE() << fault;
    }
}

TEST(IncludeLayers, EveryFolderOfTheClientIsInTheTable) {
    const fs::path root = CORVANE_CLIENT_SOURCES;
    const auto layers = parseLayers(readFile(root / "layers.txt"));
    for (const auto& entry : fs::directory_iterator(root)) {
        if (entry.is_directory()) {
            EXPECT_TRUE(layers.contains(entry.path().filename().string())) << entry.path();
        }
    }
}

class IncludeLayersFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("layers-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        for (const char* folder : {"low", "mid", "peer", "top"}) {
            fs::create_directories(root_ / folder);
        }
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const std::string& file, const std::string& text) { std::ofstream(root_ / file) << text; }
    std::vector<std::string> faults() {
        return layerFaults(parseLayers("low  # the bottom\n\nmid peer\ntop\n"), scanIncludes(root_));
    }

    fs::path root_;
};

TEST_F(IncludeLayersFixture, JudgesEachKindOfInclude) {
    struct Case {
        const char* name;
        const char* file;
        const char* text;
        std::size_t faults;
        const char* sentence;
    };
    const Case cases[] = {
        {"downward", "top/a.cpp", "#include \"mid/b.h\"\n#include \"low/c.h\"\n", 0, ""},
        {"own folder", "low/a.cpp", "#include \"low/a.h\"\n", 0, ""},
        {"system and library headers", "low/a.cpp", "#include <QString>\n#include \"corvane/x.h\"\n", 0, ""},
        {"the root's own files", "main.cpp", "#include \"top/a.h\"\n", 0, ""},
        {"upward", "low/a.cpp", "#include \"top/x.h\"\n", 1,
         "low/a.cpp includes from top, a layer above low"},
        {"upward with spaces", "mid/a.h", "  #  include \"top/x.h\"\n", 1, "mid/a.h includes from top"},
        {"unknown folder", "top/a.cpp", "#include \"odd/x.h\"\n", 1, "folder odd is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(root_ / "odd");
        write(c.file, c.text);
        const auto found = faults();
        ASSERT_EQ(found.size(), c.faults);
        if (c.faults > 0) {
            EXPECT_NE(found.front().find(c.sentence), std::string::npos) << found.front();
        }
        fs::remove(root_ / c.file);
        fs::remove_all(root_ / "odd");
    }
}

TEST_F(IncludeLayersFixture, FindsACircleWithinOneLayer) {
    write("mid/a.cpp", "#include \"peer/b.h\"\n");
    EXPECT_TRUE(faults().empty());
    write("peer/b.cpp", "#include \"mid/a.h\"\n");
    const auto found = faults();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found.front().find("circle"), std::string::npos);
}

}  // namespace
}  // namespace corvane::layering
