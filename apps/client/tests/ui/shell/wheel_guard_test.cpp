// Scrolling the Settings page with the wheel over its drop-downs (inactivity limit, language, time
// zone and the others) scrolls the page and changes no setting; a drop-down the person chose by
// clicking or with the Tab key still takes the wheel.
#include <gtest/gtest.h>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include "presence/presence_sync.h"
#include "tests/ui/shell/shell_fixture.h"
#include "ui/pages/settings_page.h"

using corvane::testing::ShellWindow;

namespace {

QAbstractScrollArea* pageOf(QWidget* control) {
    for (QWidget* at = control->parentWidget(); at != nullptr; at = at->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(at)) {
            return area;
        }
    }
    return nullptr;
}

// One notch of the wheel where the person's pointer is: over the control's middle, delivered to
// the widget the window has there and passed up to its parents until one takes it, as the
// windowing system's wheel is.
void wheelOver(ShellWindow& w, QWidget* control, int notches) {
    const QPoint middle = control->mapTo(&w.window, control->rect().center());
    QWidget* target = w.window.childAt(middle);
    ASSERT_NE(target, nullptr);
    for (QWidget* at = target; at != nullptr; at = at->isWindow() ? nullptr : at->parentWidget()) {
        const QPointF local = at->mapFrom(&w.window, middle);
        QWheelEvent wheel(local, at->mapToGlobal(local), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        wheel.ignore();
        QCoreApplication::sendEvent(at, &wheel);
        if (wheel.isAccepted()) {
            break;
        }
    }
    QCoreApplication::processEvents();
}

// What the wheel may change: the current item, value or position.
int valueOf(QWidget* control) {
    if (auto* box = qobject_cast<QComboBox*>(control)) {
        return box->currentIndex();
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
        return spin->text().toInt();
    }
    return qobject_cast<QAbstractSlider*>(control)->value();
}

QList<QWidget*> valueControls(ShellWindow& w) {
    QList<QWidget*> found;
    for (QWidget* widget : w.window.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QComboBox*>(widget) != nullptr ||
                             qobject_cast<QAbstractSpinBox*>(widget) != nullptr ||
                             (qobject_cast<QAbstractSlider*>(widget) != nullptr &&
                              qobject_cast<QScrollBar*>(widget) == nullptr);
        if (control && widget->isVisible()) {
            found << widget;
        }
    }
    return found;
}

TEST(WheelGuard, TheWheelOverSettingsScrollsThePageAndChangesNoSetting) {
    for (const QSize size : {QSize(640, 480), QSize(800, 600), QSize(1920, 1080)}) {
        ShellWindow w("dark", "en", size);
        corvane::PresenceSync presence([] { return false; });
        w.shell().settingsPage()->attachAppSettings(*w.settings, presence, [] {});
        w.state().selectPage(3);
        QCoreApplication::processEvents();
        const QList<QWidget*> controls = valueControls(w);
        ASSERT_GE(controls.size(), 3) << "the inactivity limit, the language and the time zone";
        for (QWidget* control : controls) {
            SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) + ", " +
                         control->objectName().toStdString());
            QAbstractScrollArea* page = pageOf(control);
            ASSERT_NE(page, nullptr);
            QScrollBar* bar = page->verticalScrollBar();
            // The control under the pointer, with room to scroll either way where the page has any.
            if (auto* area = qobject_cast<QScrollArea*>(page)) {
                area->ensureWidgetVisible(control, 0, page->viewport()->height() / 3);
            }
            QCoreApplication::processEvents();
            const int before = valueOf(control);
            const int scrolled = bar->value();
            const int notches = scrolled < bar->maximum() ? 1 : -1;
            wheelOver(w, control, notches);
            EXPECT_EQ(valueOf(control), before) << "the wheel changed the setting";
            EXPECT_FALSE(control->hasFocus()) << "the wheel gave the control the focus";
            if (bar->maximum() > 0) {
                EXPECT_NE(bar->value(), scrolled) << "the page did not scroll";
            }
        }
    }
}

TEST(WheelGuard, ADropDownWithTheFocusTakesTheWheel) {
    ShellWindow w("dark", "en", {800, 600});
    corvane::PresenceSync presence([] { return false; });
    w.shell().settingsPage()->attachAppSettings(*w.settings, presence, [] {});
    w.state().selectPage(3);
    QCoreApplication::processEvents();
    QComboBox* zone = nullptr;
    for (QWidget* control : valueControls(w)) {
        auto* box = qobject_cast<QComboBox*>(control);
        if (box != nullptr && box->count() > 2 && (zone == nullptr || box->count() > zone->count())) {
            zone = box;
        }
    }
    ASSERT_NE(zone, nullptr);
    qobject_cast<QScrollArea*>(pageOf(zone))->ensureWidgetVisible(zone);
    w.window.activateWindow();
    zone->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(zone->hasFocus());
    zone->setCurrentIndex(1);
    const QScrollBar* bar = pageOf(zone)->verticalScrollBar();
    const int scrolled = bar->value();
    wheelOver(w, zone, 1);
    EXPECT_EQ(zone->currentIndex(), 2);
    EXPECT_EQ(bar->value(), scrolled);
}

}  // namespace
