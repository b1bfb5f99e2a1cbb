// Every dialog of the client wears the one card of ui/elements/dialog_card.h: a source that makes a
// dialog (its own class or a plain one) also dresses it, itself or through the unattended dialogs'
// frame. The system's file choosers are the platform's and stay out.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

TEST(DialogCards, EverySourceThatMakesADialogDressesIt) {
    const fs::path root = CORVANE_CLIENT_SOURCES;
    const QRegularExpression makes(QStringLiteral(R"((new QDialog\(|:\s*QDialog\())"));
    const QRegularExpression dresses(QStringLiteral(R"(\b(frameAsCard|frameDialog)\()"));
    int dialogs = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp") {
            continue;
        }
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const QString source = QString::fromStdString(text.str());
        if (makes.match(source).hasMatch()) {
            ++dialogs;
            EXPECT_TRUE(dresses.match(source).hasMatch())
                << entry.path() << " makes a dialog without its card";
        }
    }
    EXPECT_GT(dialogs, 10);  // the scan found the dialogs
}

}  // namespace
