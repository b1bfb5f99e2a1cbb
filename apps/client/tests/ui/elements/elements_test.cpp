// The shared screen elements on the offscreen platform: countdowns, desk-ID and code fields, icon
// buttons and the icons' cache, the keyboard-back chord, dialog guards, the dialogs' card, chat
// bubbles, the arrow of a drop-down, and where the focus rests, also after a dialog.
#include <gtest/gtest.h>
#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "corvane/testing/print_qstring.h"
#include "tests/ui/elements/accessible_tree.h"
#include "tests/ui/elements/offscreen_app.h"
#include "theme/app_theme.h"
#include "theme/palette.h"
#include "ui/elements/chat_bubble.h"
#include "ui/elements/countdown_text.h"
#include "ui/elements/desk_id_input.h"
#include "ui/elements/dialog_card.h"
#include "ui/elements/dialog_guards.h"
#include "ui/elements/dialog_opener.h"
#include "ui/elements/elided_label.h"
#include "ui/elements/icon_cache.h"
#include "ui/elements/keyboard_back_chord.h"
#include "ui/elements/labelled_icon_button.h"
#include "ui/elements/line_icons.h"
#include "ui/elements/named_focus.h"
#include "ui/elements/scroll_area_accessible.h"
#include "ui/elements/segment_choice.h"
#include "ui/elements/spaced_icon.h"
#include "ui/elements/text_formats.h"
#include "ui/elements/vertical_scroll_area.h"
#include "ui/elements/window_menu.h"

using namespace corvane;
using namespace corvane::ui;

namespace {

class ElementsTest : public ::testing::Test {
protected:
    void SetUp() override { corvane::testing::offscreenApp(); }
};

// A clock the test moves by hand.
struct FakeClock {
    QDateTime now = QDateTime(QDate(2026, 3, 7), QTime(21, 5), Qt::UTC);
    CountdownText::Clock clock() {
        return [this] { return now; };
    }
};

QString formatRemaining(std::chrono::milliseconds remaining) {
    return formatClock(remaining);
}

}  // namespace

TEST_F(ElementsTest, CountdownShowsTheRemainingTimeAndStopsAtTheDeadline) {
    FakeClock time;
    CountdownText text("request-countdown", time.now.addSecs(90), formatRemaining, nullptr, time.clock());
    EXPECT_EQ(text.objectName(), "request-countdown");
    EXPECT_EQ(text.text(), "1:30");
    EXPECT_TRUE(text.ticking());

    time.now = time.now.addSecs(89);
    ASSERT_TRUE(QTest::qWaitFor([&] { return text.text() == "0:01"; }, 10000));
    time.now = time.now.addSecs(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !text.ticking(); }, 10000));
    EXPECT_EQ(text.text(), "");

    // A deadline moved into the future after the countdown stopped starts it again.
    text.setDeadline(time.now.addSecs(5));
    EXPECT_TRUE(text.ticking());
    EXPECT_EQ(text.text(), "0:05");
}

TEST_F(ElementsTest, CountdownWithAPassedDeadlineShowsItsExpiredTextAtOnce) {
    FakeClock time;
    CountdownText text("tab-wait", time.now.addSecs(-1), formatRemaining, nullptr, time.clock(), 2,
                       "Expired");
    EXPECT_EQ(text.text(), "Expired");
    EXPECT_GE(text.minimumHeight(), 2 * text.fontMetrics().height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !text.ticking(); }, 10000));
    EXPECT_EQ(text.text(), "Expired");
}

TEST_F(ElementsTest, CountdownShowsALaterDeadlineWhileRunning) {
    FakeClock time;
    CountdownText text("consent-countdown", time.now.addSecs(10), formatRemaining, nullptr, time.clock());
    text.setDeadline(time.now.addSecs(70));
    EXPECT_EQ(text.text(), "1:10");
    EXPECT_TRUE(text.ticking());
}

TEST_F(ElementsTest, DeskIdFieldGroupsTypedAndPastedDigits) {
    QLineEdit field;
    new DeskIdInputFormatter(field);
    field.show();
    QTest::keyClicks(&field, "1234567890");
    EXPECT_EQ(field.text(), "123 456 789");

    field.clear();
    QTest::keyClicks(&field, "12-34 56");
    EXPECT_EQ(field.text(), "123 456");
    EXPECT_EQ(field.cursorPosition(), 7);

    // Backspace right after the group space removes the digit before it.
    field.setCursorPosition(4);
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), "124 56");
    EXPECT_EQ(field.cursorPosition(), 2);
}

TEST_F(ElementsTest, DeskIdFieldStartsAfreshFromTextTheProgramSets) {
    QLineEdit field;
    new DeskIdInputFormatter(field);
    field.show();
    field.setText("987 654 321");
    field.setCursorPosition(4);
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), "986 543 21");
}

TEST_F(ElementsTest, CodeFieldKeepsSixDigits) {
    QLineEdit field;
    new CodeInputFormatter(field);
    field.show();
    QTest::keyClicks(&field, "12a34 5678");
    EXPECT_EQ(field.text(), "123456");
}

TEST_F(ElementsTest, IconButtonCarriesItsLabelAndIsDisabledWithoutAction) {
    int pressed = 0;
    QWidget parent;
    QToolButton* dismiss = labelledIconButton(
        QIcon(), "Dismiss", [&] { ++pressed; }, "dismiss", &parent);
    EXPECT_EQ(dismiss->objectName(), "dismiss");
    EXPECT_EQ(dismiss->toolTip(), "Dismiss");
    EXPECT_EQ(dismiss->accessibleName(), "Dismiss");
    EXPECT_TRUE(dismiss->isEnabled());
    dismiss->click();
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(labelledIconButton(QIcon(), "Close", {}, "close", &parent)->isEnabled());
}

TEST_F(ElementsTest, KeyboardBackChordIsAModifierPressCompletingControlAltShift) {
    const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
    const struct {
        const char* name;
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers held;
        bool repeat;
        bool chord;
    } cases[] = {
        {"Shift pressed while Control and Alt are held", QEvent::KeyPress, Qt::Key_Shift,
         Qt::ControlModifier | Qt::AltModifier, false, true},
        {"the same with the state already telling Shift", QEvent::KeyPress, Qt::Key_Shift, all, false, true},
        {"Control completing the chord", QEvent::KeyPress, Qt::Key_Control,
         Qt::AltModifier | Qt::ShiftModifier, false, true},
        {"Alt completing the chord", QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier | Qt::ShiftModifier,
         false, true},
        {"a repeat of that Shift", QEvent::KeyPress, Qt::Key_Shift, all, true, false},
        {"its release", QEvent::KeyRelease, Qt::Key_Shift, all, false, false},
        {"Q with all three held", QEvent::KeyPress, Qt::Key_Q, all, false, false},
        {"Shift with only Control held", QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier, false, false},
    };
    for (const auto& c : cases) {
        const QKeyEvent event(c.type, c.key, c.held, QString(), c.repeat);
        EXPECT_EQ(keyboardBackChord(event), c.chord) << c.name;
    }
}

TEST_F(ElementsTest, EscapeRunsTheDialogsOwnCancel) {
    QDialog dialog;
    int cancelled = 0;
    new EscapeCancels([&] { ++cancelled; }, dialog);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(ElementsTest, ChatBubbleCaptionNamesTheSenderAndTheTimeWhenKnown) {
    EXPECT_EQ(ChatBubble::caption("You", std::nullopt), "You");
    const QDateTime at(QDate(2026, 3, 7), QTime(21, 5), Qt::LocalTime);
    EXPECT_EQ(ChatBubble::caption("Asha", at), "Asha · 9:05 PM");
    ChatBubble mine("hello", "You", true, std::nullopt);
    EXPECT_EQ(mine.findChild<QLabel*>("chat-caption")->text(), "You");
    EXPECT_EQ(mine.findChild<QLabel*>("chat-text")->text(), "hello");
}

// A change of theme reaches the bubbles shown already: a chat keeps its bubbles while it grows,
// so they are not made anew in the new colours.
TEST_F(ElementsTest, AChatBubbleTakesTheColoursOfANewTheme) {
    const Palette& before = palette();
    setPalette(darkPalette());
    QWidget row;
    row.setPalette(appColors(darkPalette()));
    auto* bubble = new ChatBubble("hello", "Asha", false, std::nullopt, &row);
    row.resize(300, bubble->heightForWidth(300));
    bubble->setGeometry(row.rect());
    row.show();
    // Inside the bubble, in its padding left of the text, halfway down.
    const QPoint inside(6, bubble->height() / 2);
    EXPECT_EQ(bubble->grab().toImage().pixelColor(inside), darkPalette().chatTheirs);
    setPalette(lightPalette());
    row.setPalette(appColors(lightPalette()));
    EXPECT_EQ(bubble->grab().toImage().pixelColor(inside), lightPalette().chatTheirs);
    setPalette(before);
}

// A text cut to its room: whole where it fits, else broken between words onto its lines with the
// last one cut by an ellipsis; its tooltip and name keep it whole.
TEST_F(ElementsTest, AnElidedLabelCutsToItsRoomAndKeepsTheWholeText) {
    QFont font;
    const QString text = "Keys go to the remote desk. Press Ctrl+Alt+Shift to use Corvane's own controls.";
    const QFontMetrics metrics(font);
    const int whole = metrics.horizontalAdvance(text);
    EXPECT_EQ(ElidedLabel::cutToLines(text, font, whole + 1, 1), QStringList{text});
    const QStringList two = ElidedLabel::cutToLines(text, font, whole * 2 / 3, 2);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two.join(" "), text);
    const QStringList cut = ElidedLabel::cutToLines(text, font, whole / 3, 2);
    ASSERT_EQ(cut.size(), 2);
    EXPECT_TRUE(cut.last().endsWith(QString(QChar(0x2026)))) << cut.last().toStdString();
    EXPECT_TRUE(ElidedLabel::cutToLines(text, font, 0, 2).isEmpty());

    QWidget row;
    auto* label = new ElidedLabel(2, &row);
    label->setFullText(text);
    row.show();
    label->setGeometry(0, 0, whole / 3, label->sizeHint().height());
    EXPECT_TRUE(label->isCut());
    EXPECT_EQ(label->toolTip(), text);
    EXPECT_EQ(label->accessibleName(), text);
    EXPECT_EQ(label->minimumSizeHint().width(), 0);
    label->setGeometry(0, 0, whole + 4, label->sizeHint().height());
    EXPECT_FALSE(label->isCut());
    EXPECT_EQ(label->text(), text);
}

// A button's menu opens under the button where the window has room, else above it, and is moved
// sideways to stay inside the window.
TEST_F(ElementsTest, AWindowMenuStaysInsideItsWindow) {
    const QSize window(1000, 700);
    const QSize menu(200, 120);
    const struct {
        const char* what;
        QRect anchor;
        QPoint at;
    } cases[] = {
        {"room below", QRect(100, 100, 80, 30), QPoint(100, 130)},
        {"at the bottom", QRect(100, 660, 80, 30), QPoint(100, 540)},
        {"just fits below", QRect(100, 550, 80, 30), QPoint(100, 580)},
        {"at the right edge", QRect(900, 660, 90, 30), QPoint(800, 540)},
        {"at the top left", QRect(0, 0, 80, 30), QPoint(0, 30)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowMenu::place(c.anchor, menu, window), c.at) << c.what;
    }
}

// Every dialog is a card of the window: no window frame, rounded corners, a scrim over the window
// while it is open, and exactly as tall as its lines at its width, also when a line comes or goes.
TEST_F(ElementsTest, ADialogIsACardAsTallAsItsContentOverAScrim) {
    QWidget window;
    window.resize(900, 700);
    window.show();
    QDialog dialog(&window);
    frameAsCard(dialog);
    auto* layout = new QVBoxLayout(&dialog);
    auto* first = new QLabel(QStringLiteral("Remove Studio (111 222 333) from your saved desks?"), &dialog);
    first->setWordWrap(true);
    first->setFixedWidth(420);
    layout->addWidget(first);
    auto* later = new QLabel(QStringLiteral("The removal could not be saved. Try again."), &dialog);
    later->hide();
    layout->addWidget(later);
    layout->addWidget(new QPushButton(QStringLiteral("Remove"), &dialog));
    dialog.resize(600, 600);  // a size from before its content: the card does not keep it

    dialog.open();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(layout->contentsMargins(),
              QMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin));
    const auto fits = [&] { return dialog.height() == layout->totalHeightForWidth(dialog.width()); };
    EXPECT_TRUE(fits()) << dialog.height() << " for " << layout->totalHeightForWidth(dialog.width());
    // The corners are cut round; the middle of each edge stays.
    const QRegion shape = dialog.mask();
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_FALSE(shape.contains(QPoint(dialog.width() - 1, dialog.height() - 1)));
    EXPECT_TRUE(shape.contains(QPoint(dialog.width() / 2, 0)));
    auto* scrim = window.findChild<QWidget*>(QStringLiteral("dialog-scrim"));
    ASSERT_NE(scrim, nullptr);
    EXPECT_TRUE(scrim->isVisible());
    EXPECT_EQ(scrim->geometry(), window.rect());
    window.resize(1000, 760);
    QCoreApplication::processEvents();
    EXPECT_EQ(scrim->geometry(), window.rect());

    const int before = dialog.height();
    later->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.height() > before && fits(); }, 5000));
    later->hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.height() == before; }, 5000));

    dialog.reject();
    EXPECT_FALSE(scrim->isVisible()) << "the scrim goes with the dialog";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("dialog-scrim")), nullptr);
}

// Where a card opens: centred over its window, inside the screen's room; without a window, in the
// middle of the room.
TEST(DialogCardPlace, ACardOpensCentredOverItsWindowInsideTheRoom) {
    const QRect room(0, 0, 1920, 1080);
    struct Case {
        QSize card;
        std::optional<QRect> window;
        QPoint expected;
    };
    const Case cases[] = {
        {{400, 300}, QRect(0, 0, 1000, 760), {300, 230}},       // a window at the corner
        {{400, 300}, QRect(600, 200, 1000, 760), {900, 430}},   // anywhere else
        {{400, 300}, std::nullopt, {760, 390}},                 // no window: the room's middle
        {{400, 300}, QRect(1700, 900, 400, 300), {1520, 780}},  // a window partly off screen
        {{400, 300}, QRect(-300, -200, 400, 300), {0, 0}},      // ... off the other corner
        {{2000, 1200}, QRect(0, 0, 1000, 760), {0, 0}},         // larger than the room
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cardPlace(c.card, c.window, room), c.expected) << c.card.width() << "x" << c.card.height();
    }
}

// Every icon of the one set draws a line picture inside its square, and no two draw
// the same picture: a picture folded into the set under a name of its own is still drawn.
TEST_F(ElementsTest, EveryLineIconDrawsAPictureOfItsOwn) {
    const QColor ink(200, 40, 90);

    QMap<QByteArray, int> drawn;
    for (int i = 0; i <= int(LineIcon::Download); ++i) {
        for (const int size : {16, 32}) {
            const QImage picture = lineIconPixmap(LineIcon(i), ink, size, 1.0).toImage();
            ASSERT_EQ(picture.size(), QSize(size, size)) << i;
            int inked = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const QRgb pixel = picture.pixel(x, y);
                    if (qAlpha(pixel) > 80) {
                        ++inked;
                    }
                }
            }
            EXPECT_GT(inked, size / 2) << "icon " << i << " at " << size << " px draws nothing";
            EXPECT_LT(inked, size * size / 2)
                << "icon " << i << " at " << size << " px is not a line picture";
            if (size == 32) {
                const QByteArray bits(reinterpret_cast<const char*>(picture.constBits()),
                                      picture.sizeInBytes());
                EXPECT_FALSE(drawn.contains(bits))
                    << "icons " << drawn.value(bits) << " and " << i << " alike";
                drawn.insert(bits, i);
            }
        }
    }
}

// The style keeps each icon's pictures under the icon's key for as long as the application runs: a
// toolbar that shows its icons again on every refresh must get the same icon for the same look, or
// a long session piles up pictures of the same few icons. Another colour, or another palette's
// muted ink for the disabled picture, is another look.
TEST_F(ElementsTest, TheSameLookIsTheSameIconToTheStyle) {
    const QColor ink(200, 40, 90);
    const auto shown = [](const QColor& colour, bool spaced) {
        QPushButton button;
        if (spaced) {
            setSpacedIcon(&button, LineIcon::Chat, colour);
        } else {
            button.setIcon(lineIcon(LineIcon::Chat, colour, 16));
        }
        return button.icon();
    };
    // Whether the icon's disabled picture is drawn in that ink.
    const auto disabledIn = [](const QIcon& icon, const QColor& muted) {
        const QImage picture =
            icon.pixmap(icon.availableSizes(QIcon::Disabled).value(0), 1.0, QIcon::Disabled).toImage();
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                if (pixel.alpha() > 200 && std::abs(pixel.red() - muted.red()) +
                                                   std::abs(pixel.green() - muted.green()) +
                                                   std::abs(pixel.blue() - muted.blue()) <
                                               30) {
                    return true;
                }
            }
        }
        return false;
    };
    const Palette& before = palette();
    for (const bool spaced : {false, true}) {
        SCOPED_TRACE(spaced ? "spaced" : "line");
        setPalette(darkPalette());
        const QIcon first = shown(ink, spaced);
        EXPECT_EQ(shown(ink, spaced).cacheKey(), first.cacheKey());
        EXPECT_NE(shown(QColor(20, 40, 200), spaced).cacheKey(), first.cacheKey());
        setPalette(lightPalette());
        const QIcon light = shown(ink, spaced);
        EXPECT_NE(light.cacheKey(), first.cacheKey());
        EXPECT_TRUE(disabledIn(light, lightPalette().muted));
        EXPECT_TRUE(disabledIn(first, darkPalette().muted));
    }
    setPalette(before);
}

// The cache holds at most its capacity of looks and forgets the oldest first; a look it still
// holds is not drawn again.
TEST(IconCacheBound, HoldsAtMostItsCapacityAndForgetsTheOldestFirst) {
    IconCache cache(3);
    int drawn = 0;
    const auto get = [&](const QString& look) {
        return cache.icon(look, [&] {
            ++drawn;
            return QIcon();
        });
    };
    for (const char* look : {"a", "b", "c", "d", "e"}) {
        get(look);
    }
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(drawn, 5);
    get("e");
    get("c");
    EXPECT_EQ(drawn, 5) << "a look still held was drawn again";
    get("a");
    EXPECT_EQ(drawn, 6) << "the oldest look was not the one forgotten";
    EXPECT_EQ(cache.size(), 3u);
}

// A drop-down tells it opens: its arrow stands at the field's right end in the palette's muted ink,
// in both palettes.
TEST_F(ElementsTest, ADropDownShowsItsArrowInEachPalette) {
    for (const Palette* colours : {&darkPalette(), &lightPalette()}) {
        QWidget window;
        window.setStyleSheet(appStyleSheet(*colours));
        auto* field = new QComboBox(&window);
        field->addItems({QStringLiteral("English"), QStringLiteral("Hindi")});
        field->setGeometry(0, 0, 160, 32);
        window.resize(160, 32);
        window.show();
        QCoreApplication::processEvents();
        const QImage shot = field->grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        int ink = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = int((field->width() - 28) * ratio); x < shot.width(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                ink += std::abs(pixel.red() - colours->muted.red()) +
                                   std::abs(pixel.green() - colours->muted.green()) +
                                   std::abs(pixel.blue() - colours->muted.blue()) <
                               60
                           ? 1
                           : 0;
            }
        }
        EXPECT_GE(ink, int(10 * ratio * ratio)) << int(colours->brightness);
    }
}

TEST(SegmentKeys, ArrowsStepAndStopAtTheEndsHomeAndEndGoThere) {
    const struct {
        int current;
        int key;
        int next;
    } cases[] = {{1, Qt::Key_Left, 0},   {0, Qt::Key_Left, 0}, {1, Qt::Key_Up, 0},     {1, Qt::Key_Right, 2},
                 {2, Qt::Key_Right, 2},  {1, Qt::Key_Down, 2}, {2, Qt::Key_Home, 0},   {0, Qt::Key_End, 2},
                 {1, Qt::Key_Space, -1}, {1, Qt::Key_Tab, -1}, {1, Qt::Key_Return, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(segmentAfterKey(c.current, 3, c.key), c.next) << c.current << " " << c.key;
    }
    EXPECT_EQ(segmentAfterKey(0, 0, Qt::Key_Right), -1);
}

namespace {

// A kind of scroll area the screens use, made afresh.
struct ScrollAreaKind {
    const char* name;
    std::function<QAbstractScrollArea*()> make;
};
const ScrollAreaKind kPlainScrollArea{"QScrollArea", [] { return new QScrollArea; }};
const ScrollAreaKind kVerticalScrollArea{"VerticalScrollArea",
                                         [] { return new VerticalScrollArea(new QWidget); }};

}  // namespace

// A screen reader counts a scroll area's children and then asks for each; a scroll bar that hides in
// between leaves it asking for one past the last, which must be no child (Qt's own interface read
// beyond its list there and crashed the application).
TEST_F(ElementsTest, AScrollAreaNamesItsShownPartsAndNoChildPastTheLast) {
    installScrollAreaAccessible();
    const ScrollAreaKind kinds[] = {
        kPlainScrollArea,
        kVerticalScrollArea,
        {"QAbstractScrollArea", [] { return new QAbstractScrollArea; }},
    };
    for (const ScrollAreaKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<QAbstractScrollArea> area(kind.make());
        area->resize(200, 100);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        area->show();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(area.get());
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::Client);
        ASSERT_EQ(face->childCount(), 2);
        EXPECT_EQ(face->child(0)->object(), area->viewport());
        EXPECT_EQ(face->child(1)->object(), area->verticalScrollBar()->parentWidget());
        EXPECT_EQ(face->indexOfChild(face->child(1)), 1);
        EXPECT_EQ(face->child(2), nullptr);

        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        ASSERT_EQ(face->childCount(), 1);
        for (const int gone : {1, 2, 64}) {
            EXPECT_EQ(face->child(gone), nullptr) << gone;
        }
        EXPECT_EQ(face->child(-1), nullptr);
        EXPECT_EQ(face->child(0)->object(), area->viewport());
    }
}

// A scroll area's view hands the focus on to its area; a reader hears of the area (or the text
// field) with the focus, not of a focused view beside it.
TEST_F(ElementsTest, AScrollAreasViewSaysItHasTheFocusOnlyWhenItHasIt) {
    installScrollAreaAccessible();
    const ScrollAreaKind kinds[] = {
        kPlainScrollArea,
        kVerticalScrollArea,
        {"QPlainTextEdit", [] { return new QPlainTextEdit; }},
    };
    for (const ScrollAreaKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<QAbstractScrollArea> area(kind.make());
        area->resize(200, 100);
        area->show();
        area->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(area.get()));
        area->setFocus();
        ASSERT_TRUE(area->hasFocus());
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(area.get())->state().focused);
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(area->viewport())->state().focused);
    }
}

// The focus rests on a control a person sees and a reader names: the first such one in Tab order,
// past an unnamed scroll area, a hidden or disabled control and one Tab does not reach.
TEST_F(ElementsTest, TheFocusRestsOnTheFirstNamedControl) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* filler = new QScrollArea(&window);
    auto* step = new QWidget(&window);
    auto* hidden = new QLineEdit(step);
    hidden->setAccessibleName(QStringLiteral("Email address"));
    (new QVBoxLayout(step))->addWidget(hidden);
    auto* disabled = new QPushButton(QStringLiteral("Disabled"), &window);
    auto* untabbed = new QPushButton(QStringLiteral("Untabbed"), &window);
    auto* unnamed = new QLineEdit(&window);
    auto* named = new QLineEdit(&window);
    named->setAccessibleName(QStringLiteral("Desk ID"));
    auto* last = new QPushButton(QStringLiteral("Stop"), &window);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{filler, step, disabled, untabbed, unnamed, named, last}) {
        column->addWidget(widget);
    }
    disabled->setEnabled(false);
    untabbed->setFocusPolicy(Qt::ClickFocus);
    window.show();
    step->hide();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Case {
        const char* name;
        QWidget* focusedBefore;
        QWidget* focusedAfter;
    };
    const Case cases[] = {
        {"on the unnamed scroll area", filler, named},
        {"on a control in a hidden part", hidden, named},
        {"on a named control", last, last},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A control in a hidden part takes the focus when asked, as the field of a view that is not
        // shown does.
        c.focusedBefore->setFocus();
        ASSERT_EQ(window.focusWidget(), c.focusedBefore);
        EXPECT_EQ(firstNamedControl(window), named);
        EXPECT_EQ(focusNamedControl(window), c.focusedAfter);
        EXPECT_EQ(window.focusWidget(), c.focusedAfter);
    }
    EXPECT_EQ(firstNamedControl(*filler), nullptr);
}

// A dialog opens with the focus on its first named control, not on the scroll area before it.
TEST_F(ElementsTest, ADialogOpensOnItsFirstNamedControl) {
    QWidget window;
    window.resize(600, 400);
    window.show();
    QDialog dialog(&window);
    frameAsCard(dialog);
    auto* column = new QVBoxLayout(&dialog);
    auto* content = new QWidget;
    auto* box = new QPushButton(QStringLiteral("Keyboard and mouse"), content);
    (new QVBoxLayout(content))->addWidget(box);
    column->addWidget(new VerticalScrollArea(content, &dialog));
    column->addWidget(new QPushButton(QStringLiteral("Cancel"), &dialog));
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }))
        << (QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->metaObject()->className()
                                                   : "none");
}

// A dialog cancelled by its button, Escape or its close button gives the focus back to the button
// that opened it, also when a screen reader pressed that button through its action with the focus
// elsewhere, never to the unnamed filler the focus rested on before; when that button went while
// the dialog was open, to a named control beside where it stood.
TEST_F(ElementsTest, ACancelledDialogGivesTheFocusBackToWhatOpenedIt) {
    watchPresses();
    QWidget window;
    window.resize(600, 400);
    auto* column = new QVBoxLayout(&window);
    auto* filler = new QScrollArea(&window);
    column->addWidget(filler);
    auto* row = new QWidget(&window);
    auto* rowLayout = new QHBoxLayout(row);
    auto* beside = new QPushButton(QStringLiteral("Delete account"), row);
    rowLayout->addWidget(beside);
    column->addWidget(row);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    enum class Press { WithTheFocus, ByTheReader };
    enum class Close { Cancel, Escape, CloseButton };
    struct Case {
        const char* name;
        Press press;
        Close close;
        bool openerGoes;
    };
    const Case cases[] = {
        {"pressed with the focus, cancelled", Press::WithTheFocus, Close::Cancel, false},
        {"pressed by the reader, cancelled", Press::ByTheReader, Close::Cancel, false},
        {"pressed by the reader, Escape", Press::ByTheReader, Close::Escape, false},
        {"pressed by the reader, closed", Press::ByTheReader, Close::CloseButton, false},
        {"pressed by the reader, the button gone", Press::ByTheReader, Close::Cancel, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* opener = new QPushButton(QStringLiteral("Sign out"), row);
        rowLayout->insertWidget(0, opener);
        opener->show();
        QPointer<QDialog> dialog;
        QObject::connect(opener, &QPushButton::clicked, &window, [&] {
            dialog = new QDialog(&window);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            frameAsCard(*dialog);
            auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
            cancel->setObjectName(QStringLiteral("cancel"));
            (new QVBoxLayout(dialog))->addWidget(cancel);
            QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
            dialog->open();
        });
        filler->setFocus();
        if (c.press == Press::WithTheFocus) {
            opener->setFocus();
            QTest::keyClick(opener, Qt::Key_Space);
        } else {
            ASSERT_TRUE(
                corvane::testing::doAccessibleAction(opener, QAccessibleActionInterface::pressAction()));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog != nullptr && dialog->isVisible(); }, 10000));
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        if (c.openerGoes) {
            delete opener;
        }
        switch (c.close) {
            case Close::Cancel:
                dialog->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
                break;
            case Close::Escape:
                QTest::keyClick(dialog, Qt::Key_Escape);
                break;
            case Close::CloseButton:
                dialog->close();
                break;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog == nullptr; }, 10000));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QWidget* expected = c.openerGoes ? static_cast<QWidget*>(beside) : opener;
        EXPECT_EQ(QApplication::focusWidget(), expected)
            << (QApplication::focusWidget() != nullptr
                    ? QApplication::focusWidget()->metaObject()->className()
                    : "none");
        if (!c.openerGoes) {
            delete opener;
        }
    }
}
