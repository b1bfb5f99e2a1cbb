// Every text of the main window is drawn in its role's palette colour, and that colour stands out
// from what is behind it: at least 4.5:1, or 3:1 for large text, in both palettes; also with a
// snack bar over the page, and in the session toolbar's menus.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QToolButton>
#include <cmath>

#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "tests/ui/shell/picture_colours.h"
#include "tests/ui/shell/shell_fixture.h"
#include "theme/text_role.h"
#include "ui/shell/announcements.h"

using namespace corvane;
using namespace corvane::ui;
using corvane::testing::ShellWindow;

namespace {

double channel(int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int distance(QRgb a, const QColor& b) {
    return corvane::testing::colourDistance(a, b);
}

QColor background(const QImage& picture, const QRect& area) {
    return corvane::testing::mostCommonColour(picture, area);
}

// Large text: 18 pt, or 14 pt bold.
bool large(const QFont& font) {
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
    return points >= 18 || (points >= 14 && font.bold());
}

QString textOf(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        return button->text();
    }
    if (const auto* field = qobject_cast<const QLineEdit*>(&widget)) {
        return field->text();
    }
    return {};
}

// Checks every enabled, visible text of the window; disabled controls are exempt, as they are
// from contrast rules.
void checkTexts(ShellWindow& w, const Palette& p, const char* state) {
    QCoreApplication::processEvents();
    const qreal ratio = w.window.devicePixelRatioF();
    const QImage picture = w.window.grab().toImage();
    int checked = 0;
    for (QWidget* widget : w.window.findChildren<QWidget*>()) {
        const QString text = textOf(*widget);
        if (text.isEmpty() || !widget->isVisible() || !widget->isEnabled() || widget->width() == 0) {
            continue;
        }
        SCOPED_TRACE(std::string(state) + ": " + widget->objectName().toStdString() + " \"" +
                     text.toStdString() + "\"");
        const auto role = textRoleOf(*widget);
        ASSERT_TRUE(role.has_value()) << "every text has a colour role";
        const QColor expected = roleColour(p, *role);
        const QRect area(widget->mapTo(&w.window, QPoint(0, 0)) * ratio, widget->size() * ratio);
        const QRect inside = area.intersected(picture.rect());
        const QColor behind = background(picture, inside);
        int nearest = 255;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                nearest = std::min(nearest, distance(picture.pixel(x, y), expected));
            }
        }
        EXPECT_LE(nearest, 40) << "drawn in " << roleName(*role) << " " << expected.name().toStdString()
                               << " on " << behind.name().toStdString();
        const double needed = large(widget->font()) ? 3.0 : 4.5;
        EXPECT_GE(contrast(expected, behind), needed)
            << roleName(*role) << " " << expected.name().toStdString() << " on "
            << behind.name().toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 15) << state;
}

}  // namespace

TEST(PaletteContrast, HomeOfflineInBothPalettes) {
    for (const char* theme : {"dark", "light"}) {
        ShellWindow w(theme);
        const Palette& p = QString(theme) == "dark" ? darkPalette() : lightPalette();
        checkTexts(w, p, theme);
        corvane::testing::runTask(w.hub().initialize());
        checkTexts(w, p, (std::string(theme) + ", initialised").c_str());
        w.state().connectTo("1234");
        checkTexts(w, p, (std::string(theme) + ", bad desk ID").c_str());
    }
}

TEST(PaletteContrast, ASnackWithItsActionInBothPalettes) {
    for (const char* theme : {"dark", "light"}) {
        ShellWindow w(theme);
        w.state().snack(chatSnackText("Office PC", "Could you open the quarterly report?"),
                        QStringLiteral("Open"));
        ASSERT_TRUE(w.find<QWidget>("snack-bar")->isVisible());
        checkTexts(w, QString(theme) == "dark" ? darkPalette() : lightPalette(), theme);
    }
}

// An open menu is a window of its own, outside the main window that carries the chosen palette;
// the toolbar's menus are drawn in that palette all the same.
TEST(PaletteContrast, TheToolbarMenusInBothPalettes) {
    for (const char* theme : {"dark", "light"}) {
        ShellWindow w(theme);
        const Palette& p = QString(theme) == "dark" ? darkPalette() : lightPalette();
        for (const char* key : {"quality-menu", "clipboard-menu"}) {
            SCOPED_TRACE(std::string(theme) + ", " + key);
            auto* button = w.find<QToolButton>(key);
            ASSERT_NE(button, nullptr);
            QMenu* menu = button->menu();
            menu->popup(QPoint(0, 0));
            QCoreApplication::processEvents();
            const QImage picture = menu->grab().toImage();
            menu->hide();
            const QColor behind = background(picture, picture.rect());
            EXPECT_LE(distance(behind.rgb(), p.surfacePanel), 8)
                << behind.name().toStdString() << " for " << p.surfacePanel.name().toStdString();
            EXPECT_GE(contrast(p.textColor, behind), 4.5) << behind.name().toStdString();
            const qreal ratio = menu->devicePixelRatioF();
            int texts = 0;
            for (QAction* item : menu->actions()) {
                const QRect geometry = menu->actionGeometry(item);
                const QRect area =
                    QRect(geometry.topLeft() * ratio, geometry.size() * ratio).intersected(picture.rect());
                if (item->text().isEmpty() || !item->isEnabled() || area.isEmpty()) {
                    continue;
                }
                int nearest = 255;
                for (int y = area.top(); y <= area.bottom(); ++y) {
                    for (int x = area.left(); x <= area.right(); ++x) {
                        nearest = std::min(nearest, distance(picture.pixel(x, y), p.textColor));
                    }
                }
                EXPECT_LE(nearest, 40) << item->text().toStdString();
                ++texts;
            }
            // Outside a session the clipboard's items are disabled, and exempt.
            EXPECT_EQ(texts, QString(key) == "quality-menu" ? 3 : 0);
        }
    }
}

// The drop-downs of the Settings page (the inactivity limit, language, time zone) and their open
// lists stand on the palette's panel colour and draw their text in its text colour.
TEST(PaletteContrast, DropDownsInBothPalettes) {
    for (const char* theme : {"dark", "light"}) {
        ShellWindow w(theme, "en", {1000, 900});
        w.state().selectPage(3);
        QCoreApplication::processEvents();
        const Palette& p = QString(theme) == "dark" ? darkPalette() : lightPalette();
        const auto boxes = w.window.findChildren<QComboBox*>();
        ASSERT_FALSE(boxes.isEmpty());
        for (QComboBox* box : boxes) {
            if (!box->isVisible()) {
                continue;
            }
            SCOPED_TRACE(std::string(theme) + ", " + box->objectName().toStdString());
            const QImage picture = box->grab().toImage();
            const QColor behind = background(picture, picture.rect().adjusted(4, 4, -4, -4));
            EXPECT_GE(contrast(p.textColor, behind), 4.5)
                << behind.name().toStdString() << " under " << p.textColor.name().toStdString();
            box->showPopup();
            QCoreApplication::processEvents();
            QWidget* list = box->view()->window();
            const QImage open = list->grab().toImage();
            box->hidePopup();
            const QColor listBehind = background(open, open.rect());
            EXPECT_GE(contrast(p.textColor, listBehind), 4.5) << listBehind.name().toStdString();
        }
    }
}

TEST(PaletteContrast, NarrowWindowWithTheBottomBar) {
    ShellWindow w("light", "en", {640, 900});
    checkTexts(w, lightPalette(), "light, narrow");
}

TEST(PaletteContrast, EveryRolePairOfThePalettes) {
    // What the roles stand on: the window, the panels and, for onAccent, the accent.
    for (const Palette* p : {&darkPalette(), &lightPalette()}) {
        for (const TextRole role :
             {TextRole::Text, TextRole::Muted, TextRole::Accent, TextRole::Green, TextRole::Warning,
              TextRole::Danger, TextRole::Cream, TextRole::BrandTaupe}) {
            for (const QColor& behind : {p->surfaceBackground, p->surfacePanel}) {
                EXPECT_GE(contrast(roleColour(*p, role), behind), 4.5)
                    << roleName(role) << " " << roleColour(*p, role).name().toStdString() << " on "
                    << behind.name().toStdString();
            }
        }
        EXPECT_GE(contrast(p->onAccent, p->accent), 4.5);
    }
}
