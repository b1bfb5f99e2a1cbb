// The Settings page with a hub that has no service: the desk name typed offline, the inactivity
// limit, relay-only, automatic updates, and the general and privacy panels through AppSettings.
#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "corvane/testing/print_qstring.h"
#include "desk/desk_client.h"
#include "locale/language.h"
#include "presence/presence_sync.h"
#include "tests/ui/elements/accessible_tree.h"
#include "tests/ui/shell/shell_fixture.h"
#include "tests/update/update_stand_ins.h"
#include "ui/pages/privacy_settings_panel.h"
#include "ui/pages/server_dialog.h"
#include "ui/pages/settings_page.h"
#include "ui/shell/snack_bar.h"
#include "unattended/policy.h"
#include "update/update_glue.h"

using namespace corvane;
using corvane::testing::ShellWindow;

namespace {

// The main window on its Settings page, with the app-wide panels as the application attaches them.
struct SettingsWindow : ShellWindow {
    explicit SettingsWindow(const std::function<void(DeskClientSetup&)>& adjust = {})
        : ShellWindow("dark", "en", {1000, 900}, {}, "Studio", adjust),
          presence([this] { return settings->showOnline(); }) {
        shell().settingsPage()->attachAppSettings(*settings, presence, [this] { ++presenceChecks; });
        state().selectPage(3);
        QCoreApplication::processEvents();
    }
    void type(const QString& key, const QString& text) {
        auto* edit = find<QLineEdit>(key);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        if (text.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Backspace);
        }
        QCoreApplication::processEvents();
    }
    bool toggleByScreenReader(const QString& key) {
        auto* node = QAccessible::queryAccessibleInterface(find<QWidget>(key));
        if (node == nullptr || node->actionInterface() == nullptr) {
            return false;
        }
        node->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCoreApplication::processEvents();
        return true;
    }
    QString snack() {
        auto* bar = find<ui::SnackBar>("snack-bar");
        return bar != nullptr && bar->isVisible() ? bar->text() : QString();
    }
    PresenceSync presence;
    int presenceChecks = 0;
};

}  // namespace

TEST(SettingsPage, AScreenReaderHearsANameForEveryControl) {
    SettingsWindow w;
    EXPECT_EQ(corvane::testing::accessibilityFaults(w.shell().settingsPage()), "");
}

TEST(SettingsPage, ANameTypedOfflineIsUsedAndKeptForTheNextStart) {
    SettingsWindow w;
    auto* save = w.find<QPushButton>("save-desk-name");
    w.type("desk-name", "  Office ");
    EXPECT_EQ(w.hub().deviceName(), "Office");
    EXPECT_EQ(w.preferences.value("name"), QVariant("Office"));
    EXPECT_FALSE(save->isVisible());
    EXPECT_EQ(w.find<QLabel>("desk-name-helper")->text(), "Used the next time this desk goes online.");

    w.type("desk-name", "");
    EXPECT_EQ(w.hub().deviceName(), "Office");
    EXPECT_EQ(w.preferences.value("name"), QVariant("Office"));
    auto* error = w.find<QLabel>("desk-name-error");
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), "Enter a name.");
}

TEST(SettingsPage, OfflineTheControlServerCanBeTyped) {
    SettingsWindow w;
    auto* server = w.find<QLineEdit>("control-server");
    EXPECT_TRUE(server->isEnabled());
    EXPECT_FALSE(server->isReadOnly());
    w.type("control-server", "https://desk.example.org");
    EXPECT_EQ(w.hub().endpoint(), "https://desk.example.org");
    EXPECT_EQ(w.find<QLabel>("control-server-helper")->text(),
              "HTTPS required; localhost HTTP allowed for development");
}

TEST(SettingsPage, InactivityAndRelayOnlyReachTheHub) {
    SettingsWindow w;
    auto* choices = w.find<QComboBox>("inactivity-setting");
    EXPECT_EQ(choices->currentText(), "Off");
    choices->setFocus();
    QTest::keyClick(choices, Qt::Key_Down);
    QTest::keyClick(choices, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.hub().inactivityMinutes(), 10);
    EXPECT_EQ(choices->currentText(), "10 minutes");

    ASSERT_TRUE(w.toggleByScreenReader("relay-only-switch"));
    EXPECT_TRUE(w.hub().relayOnly());
    EXPECT_TRUE(w.find<QCheckBox>("relay-only-switch")->isChecked());
    QTest::keyClick(w.find<QCheckBox>("relay-only-switch"), Qt::Key_Space);
    EXPECT_FALSE(w.hub().relayOnly());
}

TEST(SettingsPage, ChangeNoticesLeaveTheOpenInactivityListToTheKeyboard) {
    SettingsWindow w;
    auto* choices = w.find<QComboBox>("inactivity-setting");
    QAbstractItemView* list = choices->view();
    const auto notice = [&] {
        emit w.hub().changed();
        emit w.state().rebuild();
        QCoreApplication::processEvents();
    };
    choices->setFocus();
    choices->showPopup();
    ASSERT_TRUE(list->isVisible());
    QTest::keyClick(list, Qt::Key_Down);
    notice();
    QTest::keyClick(list, Qt::Key_Down);
    notice();
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(w.hub().inactivityMinutes(), 10);
    EXPECT_EQ(choices->currentText(), "10 minutes");

    // A change made elsewhere while the list is open shows once it closes.
    choices->showPopup();
    w.hub().setInactivityMinutes(30);
    notice();
    QTest::keyClick(list, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(choices->currentText(), "30 minutes");
    EXPECT_EQ(choices->count(), 6);
}

TEST(SettingsPage, TheAutomaticUpdatesSwitchOnlyWhereTheCopyCanUpdateItself) {
    SettingsWindow plain;
    // This build's copy, run from the build tree, cannot update itself.
    EXPECT_FALSE(plain.find<QCheckBox>("auto-update-switch")->isVisible());

    static corvane::testing::StandInInstaller installer;
    SettingsWindow w(
        [](DeskClientSetup& setup) { setup.updateInstaller = [](QObject*) { return &installer; }; });
    auto* page = w.shell().settingsPage();
    auto* panel = new ui::ThisDeskSettings(
        w.state(),
        [] {
            return std::optional(
                std::pair<QString, QString>("Install updates automatically", "Off: Corvane asks."));
        },
        page);
    page->content()->addWidget(panel);
    QCoreApplication::processEvents();
    auto* toggle = panel->findChild<QCheckBox*>("auto-update-switch");
    ASSERT_TRUE(toggle->isVisible());
    EXPECT_EQ(toggle->accessibleName(), "Install updates automatically");
    EXPECT_FALSE(toggle->isChecked());
    QTest::keyClick(toggle, Qt::Key_Space);
    EXPECT_TRUE(w.hub().updates().autoInstall());
    EXPECT_EQ(w.preferences.value("autoInstallUpdates"), QVariant(true));
}

TEST(SettingsPage, GeneralChoicesGoThroughTheSettings) {
    SettingsWindow w;
    auto* light = w.find<QPushButton>("settings-theme-light");
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(w.find<QPushButton>("settings-theme-dark")->isChecked());
    QTest::mouseClick(light, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.settings->theme(), AppTheme::Light);
    int checked = 0;
    for (const char* key : {"settings-theme-system", "settings-theme-dark", "settings-theme-light"}) {
        checked += w.find<QPushButton>(key)->isChecked() ? 1 : 0;
    }
    EXPECT_EQ(checked, 1);

    auto* zone = w.find<QComboBox>("settings-zone");
    EXPECT_EQ(zone->currentData(), QVariant("auto"));
    emit zone->activated(zone->findData("UTC"));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.settings->timeZone(), "UTC");
    EXPECT_TRUE(w.find<QLabel>("settings-zone-now")->text().contains("UTC"));

    auto* language = w.find<QComboBox>("settings-language");
    emit language->activated(language->findData("hi"));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.settings->language(), "hi");
    EXPECT_EQ(language->currentText(), QString::fromUtf8("हिन्दी"));
    EXPECT_NE(w.find<QLabel>("settings-general-title")->text(), "General");
    setAppLanguage("en");
}

// The Theme segments are one choice: a screen reader's toggle action, the arrow keys,
// Home and End choose a theme as a click does; the Tab key reaches only the chosen segment, and
// focus never rests on one that is not chosen.
TEST(SettingsPage, ThemeSegmentsAreOneChoiceForTheKeyboardAndScreenReaders) {
    SettingsWindow w;
    const QStringList keys{"settings-theme-system", "settings-theme-dark", "settings-theme-light"};
    const auto segment = [&](int i) { return w.find<QPushButton>(keys[i]); };
    const auto shownAsChosen = [&] {
        QStringList chosen;
        for (int i = 0; i < keys.size(); ++i) {
            if (segment(i)->isChecked() || segment(i)->property("kind") == "filled") {
                chosen << keys[i];
            }
        }
        return chosen.join(QLatin1Char(' '));
    };
    w.window.activateWindow();
    // Tabbing through the page stops at the chosen segment only.
    QList<QWidget*> stops;
    segment(0)->window()->setFocus();
    for (int i = 0; i < 60; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (focus != nullptr && keys.contains(focus->objectName())) {
            stops << focus;
        }
        QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &w.window,
                        Qt::Key_Tab);
    }
    ASSERT_FALSE(stops.isEmpty()) << "Tab never reached the Theme";
    for (QWidget* stop : stops) {
        EXPECT_EQ(stop, segment(1)) << stop->objectName().toStdString();
    }

    ASSERT_TRUE(corvane::testing::doAccessibleAction(segment(2), QAccessibleActionInterface::toggleAction()));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.settings->theme(), AppTheme::Light);
    EXPECT_EQ(shownAsChosen(), "settings-theme-light");
    ASSERT_TRUE(corvane::testing::doAccessibleAction(segment(0), QAccessibleActionInterface::toggleAction()));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.settings->theme(), AppTheme::System);
    EXPECT_EQ(shownAsChosen(), "settings-theme-system");

    segment(0)->setFocus(Qt::TabFocusReason);
    const struct {
        Qt::Key key;
        AppTheme theme;
        int focused;
    } steps[] = {{Qt::Key_Right, AppTheme::Dark, 1},  {Qt::Key_Right, AppTheme::Light, 2},
                 {Qt::Key_Right, AppTheme::Light, 2}, {Qt::Key_Home, AppTheme::System, 0},
                 {Qt::Key_End, AppTheme::Light, 2},   {Qt::Key_Left, AppTheme::Dark, 1}};
    for (const auto& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        QCoreApplication::processEvents();
        EXPECT_EQ(w.settings->theme(), step.theme) << step.key;
        EXPECT_EQ(QApplication::focusWidget(), segment(step.focused)) << step.key;
        EXPECT_EQ(shownAsChosen(), keys[step.focused]) << step.key;
    }
    // Space on the chosen segment keeps it chosen.
    QTest::keyClick(segment(1), Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.settings->theme(), AppTheme::Dark);
    EXPECT_EQ(shownAsChosen(), "settings-theme-dark");
}

// What the page says of this computer names no other system, in English and in Hindi (a Hindi
// entry missing for a changed English text would show the English).
TEST(SettingsPage, ItsNotesSpeakOfThisLinuxDesktopInEveryLanguage) {
    SettingsWindow w;
    const auto note = [&w] { return w.find<QLabel>("settings-recording-note")->text(); };
    EXPECT_EQ(note(),
              "Recording sessions is not available in the Corvane app yet: it cannot record on this Linux "
              "desktop. The web console can record a session; a host on the current Corvane is told while it "
              "does, desktop apps 1.0.2 and earlier are not.");
    const QString english = note();
    auto* language = w.find<QComboBox>("settings-language");
    emit language->activated(language->findData("hi"));
    QCoreApplication::processEvents();
    EXPECT_NE(note(), english);
    EXPECT_TRUE(note().contains("Linux"));
    for (const QLabel* line : w.shell().settingsPage()->findChildren<QLabel*>()) {
        for (const char* other : {"Windows", "macOS", "Start menu"}) {
            EXPECT_FALSE(line->text().contains(QLatin1String(other))) << line->text().toStdString();
        }
    }
    setAppLanguage("en");
}

TEST(SettingsPage, AChangeTheStoreRefusesIsReportedAndUndone) {
    SettingsWindow w;
    w.preferences.setWritable(false);
    QTest::mouseClick(w.find<QPushButton>("settings-theme-light"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.settings->theme(), AppTheme::Dark);
    EXPECT_TRUE(w.find<QPushButton>("settings-theme-dark")->isChecked());
    EXPECT_EQ(w.snack(), "The setting could not be saved, so it was not changed.");
}

TEST(SettingsPage, FolderRowsShowTheDefaultUntilAFolderIsChosen) {
    SettingsWindow w;
    auto* privacy = w.shell().settingsPage()->privacy();
    QString offered;
    privacy->setFolderPicker([&offered](QWidget*, const QString& start) {
        offered = start;
        return QStringLiteral("/tmp/shots");
    });
    auto* path = w.find<QLabel>("settings-capture-folder");
    auto* reset = w.find<QPushButton>("settings-capture-folder-reset");
    EXPECT_TRUE(path->text().endsWith(" (default)")) << path->text().toStdString();
    EXPECT_FALSE(reset->isVisible());
    QTest::mouseClick(w.find<QPushButton>("settings-capture-folder-choose"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.settings->captureFolder(), "/tmp/shots");
    EXPECT_EQ(path->text(), "/tmp/shots");
    EXPECT_TRUE(reset->isVisible());
    EXPECT_FALSE(offered.isEmpty());
    QTest::mouseClick(reset, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.settings->captureFolder(), std::nullopt);
    EXPECT_TRUE(path->text().endsWith(" (default)"));

    ASSERT_TRUE(w.toggleByScreenReader("settings-show-online"));
    EXPECT_FALSE(w.settings->showOnline());
    EXPECT_EQ(w.presenceChecks, 1);
    ASSERT_TRUE(w.toggleByScreenReader("settings-keep-chat"));
    EXPECT_TRUE(w.settings->keepChat());
}

TEST(SettingsPage, TheServerDialogRefusesPlainHttpElsewhereAndSwitchesOffline) {
    SettingsWindow w;
    auto* change = w.find<QPushButton>("control-server-change");
    ASSERT_TRUE(change->isEnabled());
    ASSERT_TRUE(corvane::testing::doAccessibleAction(change, QAccessibleActionInterface::pressAction()));
    // The accessible press clicks the way a mouse does, after the button showed itself pressed.
    QTRY_VERIFY(w.window.findChild<ui::ServerDialog*>() != nullptr);
    auto* dialog = w.window.findChild<ui::ServerDialog*>();
    auto* field = dialog->findChild<QLineEdit*>("sign-in-server");
    EXPECT_EQ(field->text(), w.hub().endpoint());

    field->setText("http://desk.example.org");
    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->findChild<QLabel*>("sign-in-server-error")->text(),
              "Use HTTPS, or HTTP on localhost for development");

    field->setText(" https://desk.example.org/ ");
    QTest::mouseClick(dialog->findChild<QPushButton*>("sign-in-server-save"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.hub().endpoint(), "https://desk.example.org");
    EXPECT_EQ(w.preferences.value("endpoint"), QVariant("https://desk.example.org"));
    EXPECT_EQ(w.find<QLineEdit>("control-server")->text(), "https://desk.example.org");
}

// The unattended panel stands between the inactivity setting and the general panel, and access is
// turned on from its switch through the screen reader, once the warning is agreed to.
TEST(SettingsPage, UnattendedAccessIsTurnedOnFromItsPanel) {
    SettingsWindow w;
    auto* panel = w.find<QWidget>("unattended-panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_LT(w.find<QWidget>("settings-inactivity")->y(), panel->y());
    EXPECT_LT(panel->y(), w.find<QWidget>("settings-general")->y());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.find<QWidget>("unattended-enable")->isEnabled(); }, 10000));

    ASSERT_TRUE(w.toggleByScreenReader("unattended-enable"));
    QDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->objectName() == "unattended-consent-dialog" && top->isVisible()) {
                    dialog = qobject_cast<QDialog*>(top);
                }
            }
            return dialog != nullptr;
        },
        5000))
        << w.snack().toStdString() << " enabled=" << w.find<QWidget>("unattended-enable")->isEnabled()
        << " checked=" << w.find<QCheckBox>("unattended-enable")->isChecked();
    dialog->findChild<QCheckBox*>("consent-understood")->click();
    dialog->findChild<QPushButton*>("consent-enable")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.hub().policy().enabled; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.find<QCheckBox>("unattended-enable")->isChecked());
    EXPECT_TRUE(w.find<QWidget>("unattended-autostart")->isVisibleTo(panel));
    EXPECT_EQ(corvane::testing::accessibilityFaults(w.shell().settingsPage()), "");
}

// The page is a column of equal cards: every panel's title is set alike, none as a page heading.
TEST(SettingsPage, EveryPanelTitleIsSetAlike) {
    SettingsWindow w;
    const auto* first = w.find<QLabel>("settings-this-desk-title");
    ASSERT_NE(first, nullptr);
    for (const char* key : {"settings-capabilities-title", "settings-inactivity-title", "unattended-title",
                            "settings-general-title", "settings-privacy-title"}) {
        const auto* title = w.find<QLabel>(QString::fromLatin1(key));
        ASSERT_NE(title, nullptr) << key;
        EXPECT_EQ(title->font().pointSizeF(), first->font().pointSizeF()) << key;
        EXPECT_EQ(title->font().bold(), first->font().bold()) << key;
        EXPECT_EQ(title->fontMetrics().height(), first->fontMetrics().height()) << key;
    }
}
