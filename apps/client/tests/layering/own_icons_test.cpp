// The client draws every icon from its own line set in the palette's colours: no source asks the
// widget style for one of its stock pixmaps, which follow neither the palette nor the set.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(OwnIcons, NoSourceUsesTheStylesStockPixmaps) {
    const QRegularExpression stock(
        QStringLiteral(R"(standardIcon|standardPixmap|StandardPixmap|\bSP_[A-Z][A-Za-z]+)"));
    int scanned = 0;
    for (const auto& entry : fs::recursive_directory_iterator(CORVANE_CLIENT_SOURCES)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            EXPECT_FALSE(stock.match(QString::fromStdString(line)).hasMatch())
                << entry.path().string() << ":" << number << ": " << line;
        }
        ++scanned;
    }
    EXPECT_GT(scanned, 100);
}

}  // namespace
