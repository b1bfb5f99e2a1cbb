#include "tests/ui/pages/button_states_scene.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <vector>

#include "tests/ui/shell/screenshot_support.h"
#include "theme/app_theme.h"
#include "theme/palette.h"
#include "theme/text_role.h"
#include "ui/elements/buttons.h"

namespace corvane::testing {

namespace {

enum class Shown { Normal, Hover, Pressed, Focus, Disabled };
constexpr Shown kShown[] = {Shown::Normal, Shown::Hover, Shown::Pressed, Shown::Focus, Shown::Disabled};

const char* shownName(Shown state) {
    switch (state) {
        case Shown::Normal:
            return "Normal";
        case Shown::Hover:
            return "Under the pointer";
        case Shown::Pressed:
            return "Pressed";
        case Shown::Focus:
            return "Focused";
        case Shown::Disabled:
            return "Disabled";
    }
    return "";
}

// One cell: the buttons that show one kind in one state.
struct Cell {
    QWidget* area;
    std::vector<QPushButton*> buttons;
    Shown state;
};

void enter(const Cell& cell) {
    for (QPushButton* button : cell.buttons) {
        button->setEnabled(cell.state != Shown::Disabled);
        button->setDown(cell.state == Shown::Pressed);
        button->update();
    }
}

// A chosen and an unchosen segment side by side, as on Home.
std::vector<QPushButton*> segments(QWidget* area) {
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    std::vector<QPushButton*> made;
    for (const QString& text : {QStringLiteral("Attended"), QStringLiteral("Unattended")}) {
        auto* segment = new QPushButton(text, area);
        segment->setProperty("segment", true);
        segment->setCheckable(true);
        segment->setChecked(made.empty());
        segment->setFocusPolicy(made.empty() ? Qt::StrongFocus : Qt::NoFocus);
        ui::setTextRole(*segment, made.empty() ? ui::TextRole::OnAccent : ui::TextRole::Text);
        row->addWidget(segment);
        made.push_back(segment);
    }
    return made;
}

}  // namespace

bool saveButtonStates(const QString& theme, const QDir& folder) {
    const Palette& p = theme == QLatin1String("light") ? lightPalette() : darkPalette();
    setPalette(p);
    QWidget window;
    window.setPalette(appColors(p));
    window.setStyleSheet(appStyleSheet(p));
    window.setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(24, 24, 24, 24);
    auto* card = new QFrame(&window);
    card->setProperty("card", true);
    outer->addWidget(card);
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(20, 16, 20, 20);
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(14);
    for (int column = 0; column < 5; ++column) {
        auto* heading = new QLabel(QString::fromLatin1(shownName(kShown[column])), card);
        ui::setTextRole(*heading, ui::TextRole::Muted);
        grid->addWidget(heading, 0, column + 1);
    }
    const std::pair<ui::ButtonKind, const char*> kinds[] = {
        {ui::ButtonKind::Filled, "Connect to desk"},
        {ui::ButtonKind::Outlined, "Go offline"},
        {ui::ButtonKind::Text, "Cancel"},
        {ui::ButtonKind::Danger, "Remove"},
        {ui::ButtonKind::DangerOutlined, "Delete account"}};
    const char* kindNames[] = {"Filled", "Outlined", "Text", "Danger", "Danger, outlined", "Segments"};
    std::vector<Cell> cells;
    for (int row = 0; row < 6; ++row) {
        auto* name = new QLabel(QString::fromLatin1(kindNames[row]), card);
        ui::setTextRole(*name, ui::TextRole::Muted);
        grid->addWidget(name, row + 1, 0);
        for (int column = 0; column < 5; ++column) {
            auto* area = new QWidget(card);
            Cell cell{area, {}, kShown[column]};
            if (row < 5) {
                auto* line = new QHBoxLayout(area);
                line->setContentsMargins(4, 4, 4, 4);
                QPushButton* button = ui::makeButton(kinds[row].first, QString::fromLatin1(kinds[row].second),
                                                     QStringLiteral("button"), area);
                line->addWidget(button);
                cell.buttons.push_back(button);
            } else {
                cell.buttons = segments(area);
                area->layout()->setContentsMargins(4, 4, 4, 4);
            }
            grid->addWidget(area, row + 1, column + 1, Qt::AlignLeft);
            cells.push_back(cell);
        }
    }
    window.resize(window.sizeHint());
    window.show();
    QCoreApplication::processEvents();
    // The window's first focus is no state of its own: only the focused column shows a ring.
    if (QWidget* focused = window.focusWidget()) {
        focused->clearFocus();
    }
    QCoreApplication::processEvents();
    // Entered right before the picture: handling events may tell a button the pointer left it.
    for (const Cell& cell : cells) {
        enter(cell);
    }
    QImage picture = window.grab().toImage();
    // One focus and one pointer at a time: each focused or hovered cell is taken on its own and put
    // in its place. The pointer is moved onto the button, so the button itself learns it is under it.
    const qreal ratio = window.devicePixelRatioF();
    QPainter painter(&picture);
    for (const Cell& cell : cells) {
        if (cell.state != Shown::Focus && cell.state != Shown::Hover) {
            continue;
        }
        QPushButton* shown = cell.state == Shown::Focus ? cell.buttons.front() : cell.buttons.back();
        if (cell.state == Shown::Focus) {
            shown->setFocus(Qt::TabFocusReason);
        } else {
            QTest::mouseMove(shown, shown->rect().center());
        }
        QCoreApplication::processEvents();
        const QImage taken = window.grab().toImage();
        if (cell.state == Shown::Focus) {
            shown->clearFocus();
        }
        const QRect area(cell.area->mapTo(&window, QPoint(0, 0)) * ratio, cell.area->size() * ratio);
        painter.drawImage(area.topLeft(), taken.copy(area));
    }
    painter.end();
    setPalette(darkPalette());
    return savePicture(picture, folder, QStringLiteral("button-states-") + theme);
}

}  // namespace corvane::testing
