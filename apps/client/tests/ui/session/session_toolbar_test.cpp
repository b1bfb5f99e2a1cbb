// The session toolbar under a real QApplication (offscreen) with a stand-in client: controls found
// by their keys follow the enable rules, and its own actions (release keys, actual size, notices,
// the keyboard coming back) do what they say, and its requests reach the client through run.
#include "ui/session/session_toolbar.h"

#include <corvane/testing/qt_application.h>
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "tests/ui/elements/accessible_tree.h"
#include "ui/elements/elided_label.h"
#include "ui/session/toolbar_rules.h"

using namespace corvane::ui;

namespace {

QCoro::Task<> recording(std::function<QCoro::Task<void>()> action, int* failed) {
    try {
        co_await action();
    } catch (const std::exception&) {
        ++*failed;
    }
}

class SessionToolbarTest : public ::testing::Test {
protected:
    void SetUp() override {
        facts.live = true;
        facts.control = true;
        facts.videoWidth = 1920;
        window.resize(1280, 200);
        toolbar = new SessionToolbar(
            ToolbarPort{.facts = [this] { return facts; },
                        .releaseKeys = [this] { ++releases; },
                        .act =
                            [this](ToolbarAction action, const QString& mode) {
                                if (refuse) {
                                    throw std::runtime_error("refused");
                                }
                                acted.push_back({action, mode});
                            }},
            [this](std::function<QCoro::Task<void>()> action) {
                ++runs;
                // The actions finish at once; a failure is counted as the shell would show it.
                recording(std::move(action), &failed);
            },
            &window);
        toolbar->setGeometry(0, 0, 1280, 200);
        window.show();
        toolbar->refresh();
    }

    template <typename T = QWidget>
    T* find(const QString& key) {
        T* found = toolbar->findChild<T*>(key);
        EXPECT_NE(found, nullptr) << key.toStdString();
        return found;
    }

    QApplication& application = corvane::testing::offscreenApplication<QApplication>("session_toolbar_test");
    ToolbarFacts facts;
    int releases = 0;
    std::vector<std::pair<ToolbarAction, QString>> acted;
    bool refuse = false;
    int runs = 0;
    int failed = 0;
    QWidget window;
    SessionToolbar* toolbar = nullptr;
};

}  // namespace

TEST_F(SessionToolbarTest, ViewOnlyControllerKeepsThePictureControls) {
    facts.control = false;
    toolbar->refresh();
    EXPECT_EQ(find<QLabel>("toolbar-role")->text(), "View only");
    for (const char* key : {"toolbar-keyboard", "toolbar-release-keys", "toolbar-minimize-host"}) {
        EXPECT_TRUE(find(key)->isVisible()) << key;
        EXPECT_FALSE(find(key)->isEnabled()) << key;
    }
    for (const char* key : {"chat-files", "actual-size", "fullscreen", "toolbar-screenshot"}) {
        EXPECT_TRUE(find(key)->isEnabled()) << key;
    }
    EXPECT_FALSE(find("clipboard-menu")->isEnabled());
    EXPECT_FALSE(find("toolbar-audio")->isEnabled());
    EXPECT_EQ(find<QPushButton>("toolbar-audio")->text(), "Mute");
    EXPECT_FALSE(find("quality-menu")->isVisible());
}

TEST_F(SessionToolbarTest, HostShowsOnlyItsChipAndChat) {
    facts.host = true;
    facts.control = false;
    toolbar->refresh();
    EXPECT_EQ(find<QLabel>("toolbar-role")->text(), "Screen preview");
    EXPECT_TRUE(find("chat-files")->isVisible());
    EXPECT_EQ(find<QPushButton>("chat-files")->text(), "Chat && files");  // shown as "Chat & files"
    EXPECT_EQ(find("chat-files")->accessibleName(), "Chat & files");
    for (const char* key :
         {"toolbar-keyboard", "toolbar-release-keys", "toolbar-minimize-host", "clipboard-menu",
          "toolbar-audio", "actual-size", "fullscreen", "toolbar-screenshot", "toolbar-status"}) {
        EXPECT_FALSE(find(key)->isVisible()) << key;
    }
}

TEST_F(SessionToolbarTest, ClipboardMenuItemsFollowTheGrant) {
    facts.mayGetClipboard = true;
    toolbar->refresh();
    EXPECT_TRUE(find("clipboard-menu")->isEnabled());
    EXPECT_FALSE(find<QAction>("toolbar-send-clipboard")->isEnabled());
    EXPECT_TRUE(find<QAction>("toolbar-get-clipboard")->isEnabled());
}

TEST_F(SessionToolbarTest, ReleaseKeysAndActualSize) {
    // Wide enough for every label.
    window.resize(1920, 200);
    toolbar->setGeometry(0, 0, 1920, 200);
    toolbar->refresh();
    QTest::mouseClick(find("toolbar-release-keys"), Qt::LeftButton);
    EXPECT_EQ(releases, 1);

    QSignalSpy toggled(toolbar, &SessionToolbar::actualSizeToggled);
    auto* actual = find<QPushButton>("actual-size");
    EXPECT_EQ(actual->text(), "Actual size");
    const int width = actual->minimumWidth();
    QTest::mouseClick(actual, Qt::LeftButton);
    EXPECT_EQ(actual->text(), "Fit to window");
    EXPECT_EQ(actual->minimumWidth(), width);
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_TRUE(toggled.at(0).at(0).toBool());
}

TEST_F(SessionToolbarTest, MinimiseIsAnIconBelow1440) {
    auto* minimize = find<QToolButton>("toolbar-minimize-host");
    EXPECT_EQ(minimize->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(minimize->toolTip(), "Minimize Corvane on the remote");
    EXPECT_EQ(minimize->accessibleName(), "Minimize Corvane on the remote");
    window.resize(1440, 200);
    toolbar->refresh();
    EXPECT_EQ(minimize->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
}

// From 800 to 1920 wide the toolbar stands in one row with its status line and quality menu: where
// the labels do not fit, some give way to their icons, which keep their names for a person, and
// the keyboard hint stays readable: whole in the status line, or where even icons leave it no room,
// in the tooltip and the description of "Keyboard".
TEST_F(SessionToolbarTest, OneRowFrom800WithTheKeyboardHintReadable) {
    facts.peerHasQuality = true;
    facts.hostAnswersSound = true;
    toolbar->setSurfaceHasKeyboard(true);
    const QString hint = keyboardHint(true);
    const QStringList keys{"toolbar-role",
                           "chat-files",
                           "toolbar-keyboard",
                           "toolbar-release-keys",
                           "toolbar-minimize-host",
                           "clipboard-menu",
                           "toolbar-audio",
                           "actual-size",
                           "fullscreen",
                           "toolbar-screenshot",
                           "keyboard-hint",
                           "quality-menu"};
    // Controls whose middles lie within a few pixels stand in one row.
    const auto rows = [&] {
        QList<int> middles;
        for (const QString& key : keys) {
            QWidget* control = find(key);
            const int middle = control->mapTo(toolbar, control->rect().center()).y();
            if (std::none_of(middles.begin(), middles.end(),
                             [&](int m) { return std::abs(m - middle) <= 4; })) {
                middles << middle;
            }
        }
        return middles.size();
    };
    for (const int width : {1920, 1280, 1100, 800}) {
        window.resize(width, 200);
        toolbar->setGeometry(0, 0, width, 200);
        toolbar->refresh();
        // As high as it needs, as the window's column gives it.
        toolbar->setGeometry(0, 0, width, toolbar->heightForWidth(width));
        QCoreApplication::processEvents();
        EXPECT_EQ(rows(), 1) << width;
        auto* line = find<ElidedLabel>("keyboard-hint");
        auto* keyboard = find<QPushButton>("toolbar-keyboard");
        const bool inLine = line->fullText() == hint && !line->isCut();
        const bool onKeyboard =
            keyboard->toolTip().contains(hint) && keyboard->accessibleDescription() == hint;
        EXPECT_NE(inLine, onKeyboard) << width;
        EXPECT_EQ(inLine, width >= 1100) << width;
        int icons = 0;
        for (const QString& key : keys) {
            QWidget* control = find(key);
            // A hint told by "Keyboard" leaves its line blank.
            EXPECT_TRUE(!control->accessibleName().isEmpty() || (key == "keyboard-hint" && onKeyboard))
                << width << " " << key.toStdString();
            EXPECT_LE(control->mapTo(toolbar, QPoint(control->width(), 0)).x(), toolbar->width())
                << width << " " << key.toStdString();
            auto* button = qobject_cast<QPushButton*>(control);
            if (button != nullptr && button->text().isEmpty()) {
                ++icons;
                EXPECT_TRUE(button->toolTip().startsWith(button->accessibleName()))
                    << width << " " << key.toStdString();
            }
        }
        EXPECT_EQ(icons == 0, width == 1920) << width;
        EXPECT_EQ(find<QToolButton>("quality-menu")->text(), "Quality: Auto ▾");
    }
    EXPECT_EQ(corvane::testing::accessibilityFaults(&window), "");
}

// The row stays where it stood when the host's answers come after the session started (its sound
// and its picture quality): no label gives way and no control moves.
TEST_F(SessionToolbarTest, TheRowDoesNotMoveWhenTheHostsAnswersCome) {
    toolbar->setSurfaceHasKeyboard(true);
    const auto places = [&] {
        QStringList found;
        for (QAbstractButton* button : toolbar->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && button->objectName() != QLatin1String("quality-menu")) {
                found << QString("%1 %2+%3 %4")
                             .arg(button->objectName())
                             .arg(button->x())
                             .arg(button->width())
                             .arg(button->text());
            }
        }
        return found;
    };
    for (const int width : {1920, 1280, 800}) {
        facts.peerHasQuality = false;
        facts.hostAnswersSound = false;
        window.resize(width, 200);
        toolbar->setGeometry(0, 0, width, 200);
        toolbar->refresh();
        QCoreApplication::processEvents();
        QStringList connecting = places();
        // "Mute" becomes "Request sound" in the same room.
        connecting.replaceInStrings(" Mute", " Request sound");
        facts.peerHasQuality = true;
        facts.hostAnswersSound = true;
        toolbar->refresh();
        QCoreApplication::processEvents();
        EXPECT_EQ(places(), connecting) << width;
        EXPECT_TRUE(find("quality-menu")->isVisible()) << width;
    }
}

TEST_F(SessionToolbarTest, KeyboardHintGivesWayToANoticeAndItsAction) {
    toolbar->setSurfaceHasKeyboard(true);
    EXPECT_NE(toolbar->findChild<QLabel*>("keyboard-hint"), nullptr);

    int acted = 0;
    toolbar->showNotice("Could not do that.", "Retry", [&] { ++acted; });
    auto* notice = find<QLabel>("session-notice");
    EXPECT_EQ(notice->text(), "Could not do that.");
    auto* link = find<QPushButton>("session-notice-action");
    ASSERT_TRUE(link->isVisible());
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(acted, 1);
    EXPECT_NE(toolbar->findChild<QLabel*>("keyboard-hint"), nullptr);
    EXPECT_FALSE(link->isVisible());
}

TEST_F(SessionToolbarTest, TheKeyboardTakenBackGoesToChat) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    toolbar->takeKeyboard();
    EXPECT_TRUE(find("chat-files")->hasFocus());
}

TEST_F(SessionToolbarTest, QualityMenuShowsTheModeWhenTheHostHonoursIt) {
    facts.peerHasQuality = true;
    toolbar->refresh();
    auto* quality = find<QToolButton>("quality-menu");
    EXPECT_TRUE(quality->isVisible());
    EXPECT_EQ(quality->text(), "Quality: Auto ▾");
    EXPECT_EQ(quality->accessibleName(), "Picture quality: Auto");
    EXPECT_TRUE(find<QAction>("quality-auto")->isChecked());
    EXPECT_EQ(find<QAction>("quality-auto")->text(), "Auto (default)");
}

TEST_F(SessionToolbarTest, SoundButtonAsksForSoundThenMutes) {
    facts.hostAnswersSound = true;
    toolbar->refresh();
    auto* sound = find<QPushButton>("toolbar-audio");
    EXPECT_EQ(sound->text(), "Request sound");
    sound->click();
    facts.askingForSound = true;
    toolbar->refresh();
    EXPECT_FALSE(sound->isEnabled());
    facts.askingForSound = false;
    facts.listening = true;
    toolbar->refresh();
    EXPECT_EQ(sound->text(), "Mute");
    sound->click();
    const std::vector<std::pair<ToolbarAction, QString>> expected{{ToolbarAction::RequestSound, ""},
                                                                  {ToolbarAction::ToggleSound, ""}};
    EXPECT_EQ(acted, expected);
    EXPECT_EQ(runs, 2);
}

TEST_F(SessionToolbarTest, ClipboardAndQualityChoicesReachTheClientThroughRun) {
    facts.maySendClipboard = true;
    facts.mayGetClipboard = true;
    facts.peerHasQuality = true;
    toolbar->refresh();
    find<QAction>("toolbar-send-clipboard")->trigger();
    find<QAction>("toolbar-get-clipboard")->trigger();
    find<QAction>("quality-speed")->trigger();
    const std::vector<std::pair<ToolbarAction, QString>> expected{{ToolbarAction::SendClipboard, ""},
                                                                  {ToolbarAction::GetClipboard, ""},
                                                                  {ToolbarAction::QualityMode, "speed"}};
    EXPECT_EQ(acted, expected);
    EXPECT_EQ(failed, 0);
    // A refusal goes to run, which shows it; the toolbar stays as it was.
    refuse = true;
    find<QAction>("toolbar-send-clipboard")->trigger();
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(find<QAction>("toolbar-send-clipboard")->isEnabled());
}

TEST_F(SessionToolbarTest, ChatButtonCarriesTheUnreadBadge) {
    auto* badge = find<QLabel>("chat-badge");
    EXPECT_FALSE(badge->isVisible());
    EXPECT_EQ(find<QPushButton>("chat-files")->accessibleName(), "Chat & files");
    facts.unreadChat = 2;
    toolbar->refresh();
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->text(), "2");
    EXPECT_TRUE(badge->accessibleName().isEmpty());
    EXPECT_EQ(find<QPushButton>("chat-files")->accessibleName(), "Chat & files, 2 new messages");
}

// As a screen reader finds the toolbar: every shown control has a name a person understands.
TEST_F(SessionToolbarTest, AScreenReaderHearsANameForEveryControl) {
    facts.maySendClipboard = true;
    facts.peerHasQuality = true;
    toolbar->refresh();
    EXPECT_EQ(corvane::testing::accessibilityFaults(&window), "");
}

// The menu buttons open their menus from their accessible actions as from a click or the
// keyboard, and take focus from the accessibility bus.
TEST_F(SessionToolbarTest, MenuButtonsOpenFromTheirAccessibleActionsAndTheKeyboard) {
    using corvane::testing::doAccessibleAction;
    facts.maySendClipboard = true;
    facts.peerHasQuality = true;
    toolbar->refresh();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const char* key : {"quality-menu", "clipboard-menu"}) {
        auto* button = find<QToolButton>(key);
        ASSERT_TRUE(doAccessibleAction(button, QAccessibleActionInterface::setFocusAction())) << key;
        EXPECT_TRUE(button->hasFocus()) << key;
    }
    const QString showMenu = QAccessibleActionInterface::showMenuAction();
    const QString press = QAccessibleActionInterface::pressAction();
    for (const char* key : {"quality-menu", "clipboard-menu"}) {
        auto* button = find<QToolButton>(key);
        ASSERT_NE(button->menu(), nullptr) << key;
        QMenu* menu = button->menu();
        // The menu runs its own loop while open: it is looked at and closed from inside it.
        bool shown = false;
        const QMetaObject::Connection looking = QObject::connect(menu, &QMenu::aboutToShow, menu, [&] {
            QTimer::singleShot(0, menu, [&] {
                shown = menu->isVisible();
                menu->close();
            });
        });
        const struct {
            const char* how;
            std::function<bool()> open;
        } ways[] = {
            {"showMenu", [&] { return doAccessibleAction(button, showMenu); }},
            {"press", [&] { return doAccessibleAction(button, press); }},
            {"Space",
             [&] {
                 button->setFocus();
                 QTest::keyClick(button, Qt::Key_Space);
                 return true;
             }},
        };
        for (const auto& way : ways) {
            shown = false;
            EXPECT_TRUE(way.open()) << key << " " << way.how;
            EXPECT_TRUE(QTest::qWaitFor([&] { return shown; }, 10000)) << key << " " << way.how;
            EXPECT_FALSE(menu->isVisible()) << key << " " << way.how;
        }
        QObject::disconnect(looking);
    }
}

// The columns of a button's picture that hold ink (icon or letters), between its borders, found
// against the colour just inside its left border.
std::vector<bool> inkColumns(QWidget* button) {
    const QImage picture = button->grab().toImage();
    const int h = picture.height();
    const QColor ground = picture.pixelColor(4, h / 2);
    std::vector<bool> ink(picture.width(), false);
    for (int x = 4; x < picture.width() - 4; ++x) {
        for (int y = h / 4; y < h * 3 / 4; ++y) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                    std::abs(c.blue() - ground.blue()) + std::abs(c.alpha() - ground.alpha()) >
                60) {
                ink[x] = true;
                break;
            }
        }
    }
    return ink;
}

TEST_F(SessionToolbarTest, IconsStandClearOfTheirLabels) {
    // Wide enough for every label.
    window.resize(1920, 200);
    toolbar->setGeometry(0, 0, 1920, 200);
    for (const char* key : {"chat-files", "toolbar-keyboard", "toolbar-release-keys", "toolbar-audio",
                            "actual-size", "fullscreen", "toolbar-screenshot", "clipboard-menu"}) {
        auto* button = find<QAbstractButton>(QString::fromLatin1(key));
        ASSERT_TRUE(button->isVisible()) << key;
        const std::vector<bool> ink = inkColumns(button);
        // Runs of ink: the icon first, then the label; the widest blank between them is the gap.
        const auto first = std::find(ink.begin(), ink.end(), true);
        ASSERT_NE(first, ink.end()) << key;
        const auto iconEnd = std::find(first, ink.end(), false);
        const auto label = std::find(iconEnd, ink.end(), true);
        ASSERT_NE(label, ink.end()) << key;
        EXPECT_GE(label - iconEnd, 8)
            << key << ": the label starts " << (label - iconEnd) << " px after the icon";
        // The label is drawn whole: nothing of it reaches the border.
        EXPECT_FALSE(ink[ink.size() - 5]) << key;
    }
}
