// The host's widgets on the offscreen platform without a service: the screen picker's rows, answers
// and thumbnail passes, the sound prompt's answers, the missed-request and inactivity banners, the
// height a dialog opens at, and dialogs that show their texts whole and name their controls.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTest>
#include <QVBoxLayout>

#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "corvane/testing/wait_until.h"
#include "desk/desk_client.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "tests/ui/elements/accessible_tree.h"
#include "tests/ui/elements/cut_off.h"
#include "theme/palette.h"
#include "ui/elements/dialog_card.h"
#include "ui/elements/fingerprint_text.h"
#include "ui/host/capability_dialog.h"
#include "ui/host/dialog_lines.h"
#include "ui/host/dialog_wait.h"
#include "ui/host/enroll_request_dialog.h"
#include "ui/host/host_style.h"
#include "ui/host/inactivity_banner.h"
#include "ui/host/missed_banner.h"
#include "ui/host/screen_picker_dialog.h"
#include "ui/host/sound_request_dialog.h"
#include "ui/host/trust_roads.h"

using namespace corvane;
using namespace corvane::ui;
using corvane::testing::runTask;
using corvane::testing::waitUntil;
using std::chrono::milliseconds;

namespace {

class HostWidgetsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "host_widgets_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) {
            new QApplication(argc, argv);
        }
    }

    DeskClient& client() {
        if (!client_) {
            DeskClientSetup setup;
            setup.servicesEnabled = false;
            setup.preferences = &preferences_;
            setup.secrets = &secrets_;
            client_ = std::make_unique<DeskClient>(setup);
        }
        return *client_;
    }

    platform::MemoryPreferences preferences_;
    platform::MemorySecureStore secrets_;
    std::unique_ptr<DeskClient> client_;
};

QImage thumbnail(QColor colour) {
    QImage image(256, 144, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QList<PickerEntry> twoScreensAndAWindow(bool withPictures) {
    const QImage none;
    return {PickerEntry{"screen:DP-1", "Screen 1", true, "DP-1", withPictures ? thumbnail(Qt::red) : none},
            PickerEntry{"screen:DP-2", "Screen 2", true, "DP-2", withPictures ? thumbnail(Qt::green) : none},
            PickerEntry{"window:1a", "Editor", false, "", withPictures ? thumbnail(Qt::blue) : none}};
}

// A fingerprint whose groups all begin with a digit: a line may not break between "-" and a digit.
const QString kFingerprint = QStringLiteral("5C1E-0F3A-9B27-44D0-18A1-07C3-3F9D-2B60");

}  // namespace

// Every dialog that holds more than fits shows it whole at its own size: long texts and a
// fingerprint wrap (the fingerprint between its groups), scroll areas scroll only up and down, and
// a screen reader hears a name for each control and the fingerprint as written.
TEST_F(HostWidgetsTest, DialogsWrapTheirTextsAndNeverScrollSideways) {
    auto loader = [](QString) -> QCoro::Task<QImage> { co_return QImage(); };
    QList<PickerEntry> sources = twoScreensAndAWindow(true);
    sources[2].label = QStringLiteral(
        "A very long window title of an editor with a document whose name goes on and on - Editor");
    const struct {
        const char* name;
        std::function<QDialog*()> make;
    } dialogs[] = {
        {"trust choice",
         [] {
             return new CapabilityDialog(nullptr, "Trust Laptop for unattended access?",
                                         {"screen.view", "input.control", "chat"}, pausedInputText(),
                                         "Trust device", fingerprintHeader(kFingerprint));
         }},
        {"trust question", [] { return new EnrollRequestDialog(nullptr, "Office PC", kFingerprint); }},
        {"screen picker", [&] { return new ScreenPickerDialog(sources, loader, milliseconds(10)); }},
    };
    for (const auto& d : dialogs) {
        std::unique_ptr<QDialog> dialog(d.make());
        dialog->show();
        ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(corvane::testing::cutOff(*dialog), "") << d.name;
        EXPECT_EQ(corvane::testing::accessibilityFaults(dialog.get()), "") << d.name;
        // With room on the screen a dialog is as high as its content: its column does not scroll
        // and leaves no empty band below its last line (less than a line of text).
        if (dialog->height() < dialog->screen()->availableGeometry().height()) {
            for (QScrollArea* scroll : dialog->findChildren<QScrollArea*>()) {
                QWidget* content = scroll->widget();
                const int needed = content->hasHeightForWidth() ? content->heightForWidth(content->width())
                                                                : content->sizeHint().height();
                EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << d.name;
                EXPECT_LT(scroll->viewport()->height() - needed, scroll->fontMetrics().height()) << d.name;
            }
        }
        if (auto* print = dialog->findChild<FingerprintText*>()) {
            EXPECT_EQ(withoutBreaks(print->text()), kFingerprint) << d.name;
            EXPECT_EQ(QAccessible::queryAccessibleInterface(print)->text(QAccessible::Name), kFingerprint);
            // Two lines of four groups: the longer fits the dialog's width whole, so both desks
            // break it after the same group.
            EXPECT_LE(print->fontMetrics().horizontalAdvance(QStringLiteral("5C1E-0F3A-9B27-44D0-")),
                      print->contentsRect().width())
                << d.name;
            EXPECT_GT(print->height(), print->fontMetrics().lineSpacing() * 3 / 2) << d.name;
            EXPECT_LT(print->height(), print->fontMetrics().lineSpacing() * 5 / 2) << d.name;
        }
        dialog->reject();
    }
}

// Each box of the capability dialog says what it lets the device do with nobody here, and grants
// just that: ticked by a click on its box or its text, by Space, or by a screen reader's toggle.
TEST_F(HostWidgetsTest, TheCapabilityBoxesSayWhatEachGrants) {
    const struct {
        const char* id;
        const char* label;
    } boxes[] = {
        {"screen.view", "View the screen"},
        {"input.control", "Keyboard and mouse"},
        {"chat", "Chat"},
        {"files.send",
         "Send files to this desk (saved to Downloads/Corvane without asking; programs and scripts still "
         "wait for someone here)"},
        {"files.receive", "Receive files from this desk"},
        {"clipboard.write", "Send clipboard text here"},
        {"clipboard.read", "Read this clipboard on request"},
    };
    const auto box = [](QDialog& dialog, const QString& id) {
        return dialog.findChild<QCheckBox*>(QStringLiteral("capability-") + id);
    };
    const auto text = [](QDialog& dialog, const QString& id) {
        return dialog.findChild<QLabel*>(QStringLiteral("capability-") + id + QStringLiteral("-label"));
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.id);
        for (const auto& how : {"box", "text", "space", "screen reader"}) {
            SCOPED_TRACE(how);
            CapabilityDialog dialog(nullptr, "Password capabilities", {}, std::nullopt, "Save", nullptr);
            dialog.show();
            QCheckBox* tick = box(dialog, b.id);
            QLabel* words = text(dialog, b.id);
            ASSERT_NE(tick, nullptr);
            ASSERT_NE(words, nullptr);
            EXPECT_EQ(words->text(), b.label);
            EXPECT_EQ(tick->accessibleName(), b.label);
            EXPECT_TRUE(words->isVisible());
            const QString id = QString::fromLatin1(b.id);
            if (id == "screen.view") {
                EXPECT_TRUE(tick->isChecked());
                EXPECT_FALSE(tick->isEnabled());
                QTest::mouseClick(words, Qt::LeftButton);
                EXPECT_TRUE(tick->isChecked()) << "always shared";
            } else if (QString(how) == "box") {
                tick->click();
            } else if (QString(how) == "text") {
                QTest::mouseClick(words, Qt::LeftButton);
            } else if (QString(how) == "space") {
                tick->setFocus();
                QTest::keyClick(tick, Qt::Key_Space);
            } else {
                QAccessible::queryAccessibleInterface(tick)->actionInterface()->doAction(
                    QAccessibleActionInterface::toggleAction());
            }
            dialog.findChild<QPushButton*>("capability-confirm")->click();
            const QStringList granted =
                id == "screen.view" ? QStringList{"screen.view"} : QStringList{"screen.view", id};
            EXPECT_EQ(dialog.answer(), granted);
        }
    }
    // Unticking takes just that one away.
    CapabilityDialog dialog(nullptr, "Trusted device",
                            {"screen.view", "chat", "files.send", "clipboard.read"}, std::nullopt, "Save",
                            nullptr);
    dialog.show();
    QTest::mouseClick(text(dialog, "files.send"), Qt::LeftButton);
    dialog.findChild<QPushButton*>("capability-confirm")->click();
    EXPECT_EQ(dialog.answer(), (QStringList{"screen.view", "chat", "clipboard.read"}));
}

// Lines of four groups, a break opportunity after each other group's "-", and the text reads as
// the fingerprint.
TEST(FingerprintText, BreaksAfterEveryFourthGroupAndReadsAsWritten) {
    const QString shown = breakableFingerprint(kFingerprint);
    EXPECT_EQ(withoutBreaks(shown), kFingerprint);
    EXPECT_EQ(shown.split(QChar(0x200B)).join(QLatin1Char('|')).toStdString(),
              "5C1E-|0F3A-|9B27-|44D0-\n18A1-|07C3-|3F9D-|2B60");
    EXPECT_EQ(breakableFingerprint("ABCD"), "ABCD");
}

TEST_F(HostWidgetsTest, ThePickerAnswersWithTheClickedSourceOrNothing) {
    int asked = 0;
    auto loader = [&asked](QString) -> QCoro::Task<QImage> {
        ++asked;
        co_return QImage();
    };
    ScreenPickerDialog picker(twoScreensAndAWindow(true), loader, milliseconds(10));
    picker.open();
    QCoreApplication::processEvents();
    // Every source came with its picture: nothing is fetched.
    EXPECT_EQ(asked, 0);
    auto* preview = picker.findChild<QLabel*>("thumbnail-screen:DP-2");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->pixmap().toImage().pixelColor(64, 36), QColor(Qt::green));
    auto* row = picker.findChild<QPushButton*>("source-screen:DP-2");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->accessibleName(), "Screen 2");
    row->click();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.chosen(), "screen:DP-2");

    ScreenPickerDialog cancelled(twoScreensAndAWindow(true), loader, milliseconds(10));
    cancelled.open();
    cancelled.findChild<QPushButton*>("screen-picker-cancel")->click();
    EXPECT_EQ(cancelled.chosen(), std::nullopt);
}

TEST_F(HostWidgetsTest, ThePickerWithNothingToShare) {
    ScreenPickerDialog picker(
        {}, [](QString) -> QCoro::Task<QImage> { co_return QImage(); }, milliseconds(10));
    picker.open();
    auto* line = picker.findChild<QLabel*>("screen-picker-empty");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "No capturable displays. Check system screen recording permissions.");
    EXPECT_TRUE(picker.findChildren<QPushButton*>(QRegularExpression("^source-")).isEmpty());
}

TEST_F(HostWidgetsTest, MissingThumbnailsAreAskedForInThreePasses) {
    QHash<QString, int> asked;
    // The second screen's picture arrives on the second pass; the others never do.
    auto loader = [&asked](QString id) -> QCoro::Task<QImage> {
        const int count = ++asked[id];
        co_return id == "screen:DP-2" && count == 2 ? thumbnail(Qt::yellow) : QImage();
    };
    ScreenPickerDialog picker(twoScreensAndAWindow(false), loader, milliseconds(20));
    picker.open();
    // The icon stands in until a picture comes.
    auto* preview = picker.findChild<QLabel*>("thumbnail-screen:DP-2");
    ASSERT_NE(preview, nullptr);
    EXPECT_NE(preview->pixmap().toImage().pixelColor(64, 36), QColor(Qt::yellow));
    ASSERT_TRUE(waitUntil([&] { return asked.value("window:1a") == 3; }));
    EXPECT_EQ(asked.value("screen:DP-1"), 3);
    EXPECT_EQ(asked.value("screen:DP-2"), 2);
    EXPECT_EQ(preview->pixmap().toImage().pixelColor(64, 36), QColor(Qt::yellow));
}

TEST_F(HostWidgetsTest, AClosedPickerFetchesNothingMore) {
    int asked = 0;
    auto loader = [&asked](QString) -> QCoro::Task<QImage> {
        ++asked;
        co_return QImage();
    };
    auto picker = std::make_unique<ScreenPickerDialog>(twoScreensAndAWindow(false), loader, milliseconds(20));
    picker->open();
    ASSERT_TRUE(waitUntil([&] { return asked == 3; }));
    picker->reject();
    const int afterClose = asked;
    picker.reset();
    // Two more intervals pass without a question.
    QElapsedTimer clock;
    clock.start();
    waitUntil([&] { return clock.elapsed() > 60; });
    EXPECT_EQ(asked, afterClose);
}

TEST_F(HostWidgetsTest, TheMissedBannerShowsTheLastFive) {
    MissedBanner banner(client());
    banner.resize(600, 200);
    // Nothing missed: the banner keeps itself hidden.
    EXPECT_TRUE(banner.isHidden());
    QList<MissedRequest> missed;
    for (int i = 0; i < 7; ++i) {
        missed << MissedRequest{QDateTime(QDate(2024, 3, 5), QTime(13, i)), QStringLiteral("Desk %1").arg(i),
                                "123456789", false};
    }
    banner.showMissed(missed);
    EXPECT_TRUE(banner.isVisible());
    EXPECT_EQ(banner.findChild<QLabel*>("missed-heading")->text(), missedHeading(7));
    const QList<QLabel*> lines = banner.findChildren<QLabel*>("missed-line");
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.first()->text(), missedLine(missed[2]));
    EXPECT_EQ(banner.findChild<QLabel*>("missed-earlier")->text(), "and 2 earlier.");

    banner.showMissed({missed.first()});
    EXPECT_EQ(banner.findChild<QLabel*>("missed-heading")->text(),
              "Someone tried to reach this desk while it was offline.");
    EXPECT_EQ(banner.findChildren<QLabel*>("missed-line").size(), 1);
    EXPECT_EQ(banner.findChild<QLabel*>("missed-earlier"), nullptr);
    banner.showMissed({});
    EXPECT_TRUE(banner.isHidden());
}

TEST_F(HostWidgetsTest, TheInactivityBannerCountsDown) {
    InactivityBanner banner(client());
    EXPECT_TRUE(banner.isHidden());
    banner.showUntil(QDateTime::currentDateTimeUtc().addMSecs(59500));
    EXPECT_TRUE(banner.isVisible());
    EXPECT_EQ(banner.findChild<QLabel*>("inactivity-countdown")->text(), "Ending in 60 s \u2014 no activity");
    EXPECT_EQ(banner.findChild<QPushButton*>("keep-session")->text(), "Keep session");
    banner.showUntil(QDateTime::currentDateTimeUtc().addMSecs(-1));
    EXPECT_EQ(banner.findChild<QLabel*>("inactivity-countdown")->text(), "Ending in 0 s \u2014 no activity");
    banner.showUntil(std::nullopt);
    EXPECT_TRUE(banner.isHidden());
}

TEST_F(HostWidgetsTest, TheSoundPromptAnswersAllowDenyOrNothing) {
    struct Case {
        const char* how;
        std::function<void(QDialog&)> close;
        std::optional<bool> answer;
    };
    const std::vector<Case> cases = {
        {"Allow", [](QDialog& d) { d.findChild<QPushButton*>("sound-request-allow")->click(); }, true},
        {"Deny", [](QDialog& d) { d.findChild<QPushButton*>("sound-request-deny")->click(); }, false},
        {"Escape",
         [](QDialog& d) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(&d, &escape);
         },
         false},
        // The shell closes it when the request is withdrawn: no answer at all.
        {"from outside", [](QDialog& d) { d.reject(); }, std::nullopt},
    };
    for (const Case& c : cases) {
        QPointer<QDialog> shown;
        auto ask =
            askSoundRequest(nullptr, client(), "Laptop", [&shown](QDialog* dialog) { shown = dialog; });
        ASSERT_TRUE(waitUntil([&] { return shown != nullptr && shown->isVisible(); })) << c.how;
        EXPECT_EQ(shown->objectName(), "sound-request");
        EXPECT_EQ(shown->findChild<QLabel*>("sound-request-title")->text(),
                  "Laptop asks to hear this computer's sound");
        for (const QLabel* line : shown->findChildren<QLabel*>()) {
            EXPECT_FALSE(line->text().contains("Windows")) << line->text().toStdString();
        }
        // Nobody controls this desk: no line about paused input.
        EXPECT_EQ(shown->findChild<QLabel*>("sound-request-paused"), nullptr);
        c.close(*shown);
        EXPECT_EQ(runTask(std::move(ask)), c.answer) << c.how;
    }
}

// A window first shows at most two thirds of its screen high; a dialog whose wrapped lines need
// more (the consent dialog with every option on a laptop's screen) opens tall enough for them.
TEST_F(HostWidgetsTest, ADialogOpensTallEnoughForItsWrappedLines) {
    QDialog dialog;
    frameAsCard(dialog);
    auto* layout = new QVBoxLayout(&dialog);
    const QString text = QStringLiteral(
        "Sends what this computer plays. Off by default. Only this computer's sound is sent, never the "
        "microphone.");
    const int room = dialog.screen()->availableGeometry().height();
    QList<QLabel*> lines;
    while (layout->totalHeightForWidth(460) < room * 3 / 4) {
        auto* line = new QLabel(text, &dialog);
        line->setWordWrap(true);
        layout->addWidget(line);
        lines << line;
    }
    dialog.setMinimumWidth(460);
    ASSERT_LT(layout->totalHeightForWidth(460), room);
    auto opened = openAndWait(&dialog);
    ASSERT_TRUE(waitUntil([&] { return dialog.isVisible(); }));
    QCoreApplication::processEvents();
    for (QLabel* line : lines) {
        EXPECT_GE(line->height(), line->heightForWidth(line->width())) << line->y();
    }
    dialog.reject();
    runTask(std::move(opened));
}

TEST_F(HostWidgetsTest, ATickedBoxShowsItsTickInEachPalette) {
    for (const Palette* colours : {&darkPalette(), &lightPalette()}) {
        QWidget dialog;
        dialog.setObjectName("ticks");
        dialog.setStyleSheet(hostSheet(*colours, colours->surfacePanel, "QWidget#ticks"));
        auto* box = new QCheckBox("Chat", &dialog);
        box->setChecked(true);
        dialog.resize(200, 40);
        dialog.show();
        QCoreApplication::processEvents();
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        const QImage shot = box->grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        const QRect inner(indicator.topLeft() * ratio + QPoint(3, 3), indicator.size() * ratio - QSize(6, 6));
        int tick = 0;
        int fill = 0;
        for (int y = inner.top(); y <= inner.bottom(); ++y) {
            for (int x = inner.left(); x <= inner.right(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                auto near = [&pixel](const QColor& c) {
                    return std::abs(pixel.red() - c.red()) + std::abs(pixel.green() - c.green()) +
                               std::abs(pixel.blue() - c.blue()) <
                           40;
                };
                tick += near(colours->onAccent) ? 1 : 0;
                fill += near(colours->accent) ? 1 : 0;
            }
        }
        // A tick in the colour drawn on the accent, on the accent's fill.
        EXPECT_GE(tick, 4) << (colours == &darkPalette() ? "dark" : "light");
        EXPECT_GE(fill, 4) << (colours == &darkPalette() ? "dark" : "light");
    }
}
