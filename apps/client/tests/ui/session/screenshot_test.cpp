// Taking a screenshot into a folder of its own: one notice per outcome, a PNG at the video's size,
// and new names for screenshots within the same second.
#include "ui/session/screenshot.h"

#include <corvane/testing/qt_application.h>
#include <corvane/testing/run_task.h>
#include <gtest/gtest.h>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

using corvane::testing::runTask;
using namespace corvane::ui;

namespace {

class ScreenshotTest : public ::testing::Test {
protected:
    QGuiApplication& application = corvane::testing::offscreenApplication<QGuiApplication>("screenshot_test");
    QTemporaryDir dir;
    QString folder = dir.path() + QStringLiteral("/shots");
    std::vector<QString> notices;

    void take(const QImage& frame) {
        runTask(takeScreenshot(frame, QStringLiteral("Studio"), folder,
                               [this](const QString& text) { notices.push_back(text); }));
    }
    QStringList files() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
};

TEST_F(ScreenshotTest, NothingIsWrittenWithoutAReadablePicture) {
    QImage clear(320, 200, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    take(QImage());
    take(clear);
    EXPECT_EQ(notices,
              (std::vector<QString>{
                  QStringLiteral("There is no picture to capture yet."),
                  QStringLiteral("The picture could not be captured on this device. Use the web console to "
                                 "take screenshots."),
              }));
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(ScreenshotTest, TwoScreenshotsInOneSecondGetTwoFilesAtTheVideosSize) {
    QImage frame(1920, 1080, QImage::Format_RGB32);
    frame.fill(QColor(200, 30, 30));
    take(frame);
    take(frame);
    const QStringList written = files();
    ASSERT_EQ(written.size(), 2) << (notices.empty() ? std::string("no notice")
                                                     : notices.front().toStdString());
    ASSERT_EQ(notices.size(), 2u);
    for (const QString& name : written) {
        EXPECT_TRUE(name.startsWith(QStringLiteral("Corvane Studio "))) << name.toStdString();
        EXPECT_EQ(QImage(folder + QLatin1Char('/') + name).size(), QSize(1920, 1080));
    }
    EXPECT_TRUE(notices[0].startsWith(QStringLiteral("Screenshot saved: ") + folder));
    EXPECT_NE(notices[0], notices[1]);
}

TEST_F(ScreenshotTest, AFolderThatCannotBeMadeIsReported) {
    QFile blocker(dir.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    folder = blocker.fileName() + QStringLiteral("/shots");
    QImage frame(64, 48, QImage::Format_RGB32);
    frame.fill(Qt::white);
    take(frame);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].startsWith(QStringLiteral("The screenshot could not be saved: ")))
        << notices[0].toStdString();
}

}  // namespace
