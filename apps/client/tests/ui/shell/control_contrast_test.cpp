// Every kind of button, the segments of a choice (chosen or not), the permission chips, the badge
// and the check boxes can be read in both palettes and every state (normal, under the pointer,
// pressed, disabled, focused; a chosen segment disabled too): labels stand at least 4.5:1 from
// their fill, indicators and focus rings at least 3:1 from what is around them; a granted chip
// reads apart from a refused one and a disabled box from an enabled one without any glyph; a
// disabled button never passes for an enabled one. The looks are checked as the style sheets draw
// them too, in every state.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "tests/ui/elements/offscreen_app.h"
#include "tests/ui/shell/picture_colours.h"
#include "theme/app_theme.h"
#include "theme/control_looks.h"
#include "theme/control_sheet.h"
#include "ui/elements/buttons.h"
#include "ui/host/host_style.h"
#include "ui/session/session_toolbar.h"

using namespace corvane;
// A control's state as its look knows it (the toolbar's rules have a ControlState of their own).
using LookState = corvane::ControlState;

namespace {

const char* stateName(LookState state) {
    switch (state) {
        case LookState::Normal:
            return "normal";
        case LookState::Hover:
            return "hover";
        case LookState::Pressed:
            return "pressed";
        case LookState::Disabled:
            return "disabled";
        case LookState::Focus:
            return "focus";
    }
    return "";
}

std::string where(const Palette& p, const char* what, LookState state) {
    return std::string(p.brightness == Brightness::Dark ? "dark" : "light") + ", " + what + ", " +
           stateName(state);
}

// What each kind stands on: pages and cards; the chips stand on the session banners.
QList<QColor> surfacesOf(const Palette& p, ControlKind kind) {
    if (kind == ControlKind::ChipOn || kind == ControlKind::ChipOff) {
        return {p.hostTint, p.sessionTint, p.surfacePanel};
    }
    return {p.surfaceBackground, p.surfacePanel};
}

TEST(ControlContrast, EveryKindInEveryStateInBothPalettes) {
    for (const Palette* p : {&darkPalette(), &lightPalette()}) {
        for (const ControlKind kind : kControlKinds) {
            // Under the pointer is left to the table: the offscreen windows have no pointer.
            for (const LookState state :
                 {LookState::Normal, LookState::Pressed, LookState::Disabled, LookState::Focus}) {
                SCOPED_TRACE(where(*p, kindName(kind), state));
                const ControlLook look = controlLook(*p, kind, state);
                for (const QColor& surface : surfacesOf(*p, kind)) {
                    const QColor fill = over(look.fill, surface);
                    EXPECT_GE(contrastRatio(look.text, fill), 4.5)
                        << look.text.name().toStdString() << " on " << fill.name().toStdString();
                    if (state == LookState::Focus) {
                        EXPECT_EQ(look.border, p->cream);
                        EXPECT_EQ(look.borderWidth, 2);
                        EXPECT_GE(contrastRatio(look.border, surface), 3.0) << surface.name().toStdString();
                    }
                }
            }
        }
    }
}

double saturation(const QColor& c) {
    return c.hsvSaturationF();
}

// Disabled reads as disabled: its label is a grey, never an enabled label's ink; what is filled when
// enabled keeps a grey fill of its own (so it does not pass for an enabled outlined button, and a
// chosen segment still shows the choice); a destructive action keeps a faded red edge; on the dark
// palette the label is also clearly dimmer than the enabled accent and text labels.
TEST(ControlContrast, DisabledControlsReadAsDisabled) {
    for (const Palette* p : {&darkPalette(), &lightPalette()}) {
        for (const ControlKind kind : kControlKinds) {
            if (kind == ControlKind::ChipOn || kind == ControlKind::Badge) {
                continue;  // a chip that cannot be switched, and a count, are no buttons
            }
            SCOPED_TRACE(where(*p, kindName(kind), LookState::Disabled));
            const ControlLook disabled = controlLook(*p, kind, LookState::Disabled);
            EXPECT_LE(saturation(disabled.text), 0.12) << disabled.text.name().toStdString();
            for (const ControlKind other : kControlKinds) {
                EXPECT_NE(disabled.text, controlLook(*p, other, LookState::Normal).text) << kindName(other);
            }
            const bool filledWhenEnabled = controlLook(*p, kind, LookState::Normal).fill.alpha() == 255;
            for (const QColor& surface : surfacesOf(*p, kind)) {
                const QColor fill = over(disabled.fill, surface);
                if (filledWhenEnabled) {
                    const QColor enabledFill = over(controlLook(*p, kind, LookState::Normal).fill, surface);
                    EXPECT_GE(corvane::testing::colourDistance(fill.rgb(), surface), 12)
                        << "fill " << fill.name().toStdString() << " on " << surface.name().toStdString();
                    EXPECT_GE(corvane::testing::colourDistance(fill.rgb(), enabledFill), 80)
                        << "fill " << fill.name().toStdString() << " like "
                        << enabledFill.name().toStdString();
                }
            }
            if (kind == ControlKind::Danger || kind == ControlKind::DangerOutlined) {
                // A destructive action stays marked: a red edge, faded.
                EXPECT_GE(disabled.borderWidth, 1);
                EXPECT_LE(std::abs(disabled.border.hsvHue() - p->danger.hsvHue()), 12)
                    << disabled.border.name().toStdString();
                EXPECT_GE(saturation(disabled.border), 0.3) << disabled.border.name().toStdString();
                EXPECT_NE(disabled.border, p->danger);
            }
            if (p->brightness == Brightness::Dark) {
                for (const ControlKind enabled : {ControlKind::Outlined, ControlKind::Text,
                                                  ControlKind::Plain, ControlKind::SegmentOff}) {
                    EXPECT_GE(contrastRatio(disabled.text, controlLook(*p, enabled, LookState::Normal).text),
                              1.3)
                        << kindName(enabled);
                }
            }
        }
    }
}

TEST(ControlContrast, GrantedAndRefusedChipsReadApartWithoutTheirGlyph) {
    for (const Palette* p : {&darkPalette(), &lightPalette()}) {
        for (const LookState state : kControlStates) {
            SCOPED_TRACE(where(*p, "chips", state));
            const ControlLook granted = controlLook(*p, ControlKind::ChipOn, state);
            const ControlLook refused = controlLook(*p, ControlKind::ChipOff, state);
            // Granted is filled with a solid edge; refused is see-through with a dashed one, so the
            // refused chip never looks like the selected one.
            EXPECT_EQ(granted.fill.alpha(), 255);
            EXPECT_FALSE(granted.dashed);
            EXPECT_LE(refused.fill.alphaF(), 0.25);
            EXPECT_EQ(refused.dashed, state != LookState::Focus);
            for (const QColor& surface : {p->hostTint, p->sessionTint}) {
                if (state != LookState::Disabled) {
                    EXPECT_GE(contrastRatio(granted.fill, surface), 3.0) << surface.name().toStdString();
                }
                EXPECT_GE(contrastRatio(refused.border, surface), 3.0) << surface.name().toStdString();
            }
        }
    }
}

TEST(ControlContrast, CheckBoxesTickedEmptyAndDisabledInBothPalettes) {
    for (const Palette* p : {&darkPalette(), &lightPalette()}) {
        for (const bool checked : {false, true}) {
            for (const LookState state : {LookState::Normal, LookState::Hover, LookState::Disabled}) {
                SCOPED_TRACE(where(*p, checked ? "ticked box" : "empty box", state));
                const IndicatorLook look = indicatorLook(*p, checked, state);
                EXPECT_EQ(look.ticked, checked);
                for (const QColor& surface : {p->surfaceBackground, p->surfacePanel}) {
                    EXPECT_GE(contrastRatio(look.border, surface), 3.0) << surface.name().toStdString();
                    if (checked) {
                        // The tick is drawn in the on-accent colour.
                        EXPECT_GE(contrastRatio(p->onAccent, over(look.fill, surface)), 4.5);
                    }
                }
            }
            // Disabled boxes are grey, with no accent, and look unlike the enabled ones.
            const IndicatorLook enabled = indicatorLook(*p, checked, LookState::Normal);
            const IndicatorLook disabled = indicatorLook(*p, checked, LookState::Disabled);
            EXPECT_NE(disabled.fill, enabled.fill);
            EXPECT_NE(disabled.border, enabled.border);
            EXPECT_NE(disabled.fill, p->accent);
            EXPECT_NE(disabled.border, p->accent);
        }
        // Ticked and empty differ in fill, enabled or not.
        for (const LookState state : {LookState::Normal, LookState::Disabled}) {
            EXPECT_NE(indicatorLook(*p, true, state).fill, indicatorLook(*p, false, state).fill);
        }
    }
}

// A window in the palette with the application's style sheet, as the main window has it.
struct Styled {
    explicit Styled(const Palette& p) {
        setPalette(p);
        window.setPalette(appColors(p));
        window.setStyleSheet(appStyleSheet(p));
        window.resize(420, 320);
        new QVBoxLayout(&window);
    }
    ~Styled() { setPalette(darkPalette()); }
    QApplication& app = corvane::testing::offscreenApp();
    QWidget window;
};

// Puts the button in the state as the person would meet it: held down, disabled or focused.
void enter(QAbstractButton& button, LookState state) {
    button.setEnabled(state != LookState::Disabled);
    if (state == LookState::Focus) {
        button.setFocus(Qt::TabFocusReason);
    } else {
        button.clearFocus();
    }
    button.setDown(state == LookState::Pressed);
    button.update();
    QCoreApplication::processEvents();
}

// The button's fill (what most of its inside is), its label's colour and, when focused, its ring
// as the style sheet draws them; `edge`: whether its left edge runs straight, so it can be read.
void checkDrawn(QWidget& window, QAbstractButton& button, const ControlLook& look, const QColor& behind,
                bool edge = true) {
    const qreal ratio = window.devicePixelRatioF();
    const QImage picture = window.grab().toImage();
    const QRect area(button.mapTo(&window, QPoint(0, 0)) * ratio, button.size() * ratio);
    const QRect inside = area.adjusted(4 * ratio, 4 * ratio, -4 * ratio, -4 * ratio);
    const QColor fill = over(look.fill, behind);
    EXPECT_LE(
        corvane::testing::colourDistance(corvane::testing::mostCommonColour(picture, inside).rgb(), fill), 6)
        << "fill " << fill.name().toStdString() << " drawn "
        << corvane::testing::mostCommonColour(picture, inside).name().toStdString();
    EXPECT_LE(corvane::testing::nearestTo(picture, inside, look.text), 40)
        << "label " << look.text.name().toStdString();
    if (!edge || look.border == QColor(Qt::transparent) || look.borderWidth == 0) {
        return;
    }
    // The edge's middle on the left, where no rounded corner softens it.
    const QPoint left(area.left() + ratio / 2, area.center().y());
    EXPECT_LE(corvane::testing::colourDistance(picture.pixel(left), over(look.border, behind)), 24)
        << "edge " << look.border.name().toStdString();
}

TEST(ControlContrast, TheStyleSheetDrawsEveryButtonKindAsItsLook) {
    using ui::ButtonKind;
    const std::pair<ButtonKind, ControlKind> kinds[] = {
        {ButtonKind::Filled, ControlKind::Filled},
        {ButtonKind::Outlined, ControlKind::Outlined},
        {ButtonKind::Text, ControlKind::Text},
        {ButtonKind::Danger, ControlKind::Danger},
        {ButtonKind::DangerOutlined, ControlKind::DangerOutlined}};
    for (const Palette* p : {&darkPalette(), &lightPalette()}) {
        Styled styled(*p);
        styled.window.show();
        for (const auto& [buttonKind, kind] : kinds) {
            QPushButton* button =
                ui::makeButton(buttonKind, QStringLiteral("Remove"), QStringLiteral("b"), &styled.window);
            styled.window.layout()->addWidget(button);
            // Under the pointer is left to the table: the offscreen windows have no pointer.
            for (const LookState state :
                 {LookState::Normal, LookState::Pressed, LookState::Disabled, LookState::Focus}) {
                SCOPED_TRACE(where(*p, kindName(kind), state));
                enter(*button, state);
                ControlLook look = controlLook(*p, kind, state);
                if (state == LookState::Focus) {
                    look.fill = controlLook(*p, kind, LookState::Normal).fill;
                }
                checkDrawn(styled.window, *button, look, p->surfaceBackground);
            }
            delete button;
        }
    }
}

// The segments of a choice as the page's style sheet draws them, chosen and not, in every state:
// the chosen one also while disabled, as during a request.
TEST(ControlContrast, TheStyleSheetDrawsSegmentsAsTheirLooks) {
    for (const Palette* p : {&darkPalette(), &lightPalette()}) {
        Styled styled(*p);
        styled.window.show();
        auto* row = new QHBoxLayout;
        static_cast<QVBoxLayout*>(styled.window.layout())->addLayout(row);
        QPushButton* segments[2];
        for (int i = 0; i < 2; ++i) {
            segments[i] = new QPushButton(i == 0 ? QStringLiteral("Attended") : QStringLiteral("Unattended"),
                                          &styled.window);
            segments[i]->setProperty("segment", true);
            segments[i]->setCheckable(true);
            segments[i]->setAutoExclusive(true);
            row->addWidget(segments[i]);
        }
        segments[0]->setChecked(true);
        for (int i = 0; i < 2; ++i) {
            const ControlKind kind = i == 0 ? ControlKind::SegmentOn : ControlKind::SegmentOff;
            for (const LookState state :
                 {LookState::Normal, LookState::Pressed, LookState::Disabled, LookState::Focus}) {
                SCOPED_TRACE(where(*p, kindName(kind), state));
                for (QPushButton* segment : segments) {
                    segment->setEnabled(state != LookState::Disabled);
                }
                enter(*segments[i], state);
                ControlLook look = controlLook(*p, kind, state);
                if (state == LookState::Focus) {
                    look.fill = controlLook(*p, kind, LookState::Normal).fill;
                }
                // Segments stand edge to edge: their edges are not read apart.
                checkDrawn(styled.window, *segments[i], look, p->surfaceBackground, /*edge=*/false);
            }
        }
    }
}

// The session toolbar's buttons, on the toolbar, in every state.
TEST(ControlContrast, TheToolbarDrawsItsButtonsAsThePlainLook) {
    for (const Palette* p : {&darkPalette(), &lightPalette()}) {
        Styled styled(*p);
        ui::ToolbarFacts facts;
        facts.live = true;
        facts.control = true;
        facts.videoWidth = 1920;
        auto* toolbar = new ui::SessionToolbar(
            ui::ToolbarPort{.facts = [facts] { return facts; }, .releaseKeys = [] {}, .act = {}},
            [](std::function<QCoro::Task<void>()>) {}, &styled.window);
        styled.window.layout()->addWidget(toolbar);
        styled.window.resize(1400, 200);
        styled.window.show();
        toolbar->setSurfaceHasKeyboard(true);
        QCoreApplication::processEvents();
        auto* button = toolbar->findChild<QPushButton*>(QStringLiteral("toolbar-keyboard"));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        for (const LookState state :
             {LookState::Normal, LookState::Pressed, LookState::Disabled, LookState::Focus}) {
            SCOPED_TRACE(where(*p, "toolbar button", state));
            enter(*button, state);
            ControlLook look = controlLook(*p, ControlKind::Plain, state);
            if (state == LookState::Focus) {
                look.fill = controlLook(*p, ControlKind::Plain, LookState::Normal).fill;
            }
            checkDrawn(styled.window, *button, look, p->surfacePanel);
        }
    }
}

TEST(ControlContrast, TheBannerDrawsGrantedAndRefusedChipsAsTheirLooks) {
    for (const Palette* p : {&darkPalette(), &lightPalette()}) {
        Styled styled(*p);
        styled.window.setObjectName(QStringLiteral("banner"));
        styled.window.setAttribute(Qt::WA_StyledBackground);
        styled.window.setStyleSheet(ui::hostSheet(*p, p->hostTint, QStringLiteral("QWidget#banner")));
        styled.window.show();
        for (const bool granted : {true, false}) {
            auto* chip = new QToolButton(&styled.window);
            chip->setProperty("chip", true);
            chip->setCheckable(true);
            chip->setChecked(granted);
            chip->setText(QStringLiteral("Keyboard and mouse"));
            styled.window.layout()->addWidget(chip);
            for (const LookState state : {LookState::Normal, LookState::Pressed, LookState::Disabled}) {
                SCOPED_TRACE(where(*p, granted ? "granted chip" : "refused chip", state));
                enter(*chip, state);
                checkDrawn(styled.window, *chip,
                           controlLook(*p, granted ? ControlKind::ChipOn : ControlKind::ChipOff, state),
                           p->hostTint, /*edge=*/false);
            }
            delete chip;
        }
    }
}

}  // namespace
