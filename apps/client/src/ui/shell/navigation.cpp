#include "ui/shell/navigation.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>
#include <algorithm>
#include <utility>

#include "locale/language.h"
#include "theme/text_role.h"
#include "ui/elements/reader_text.h"

namespace corvane::ui {

namespace {

const char* const kPages[] = {"Home", "Devices", "History", "Settings"};

}  // namespace

Navigation::Navigation(QWidget* parent)
    : QWidget(parent),
      layout_(new QBoxLayout(QBoxLayout::TopToBottom, this)),
      group_(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("navigation"));
    setAttribute(Qt::WA_StyledBackground);
    layout_->setContentsMargins(8, 12, 8, 12);
    layout_->setSpacing(8);
    for (int i = 0; i < 4; ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("nav-") + QString::fromLatin1(kPages[i]).toLower());
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setProperty("nav", true);
        // Tab reaches the chosen destination and the arrow keys the others (see keepTabOnChoice); a
        // click and the accessibility bus give focus to each.
        button->setFocusPolicy(Qt::StrongFocus);
        setTextRole(*button, TextRole::Text);
        group_->addButton(button, i);
        layout_->addWidget(button);
        buttons_.append(button);
    }
    // The rail keeps its destinations at the top; the bottom bar gives them its whole width.
    end_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    layout_->addItem(end_);
    buttons_.first()->setChecked(true);
    keepTabOnChoice();
    badge_ = new QLabel(buttons_.first());
    badge_->setObjectName(QStringLiteral("home-badge"));
    badge_->setProperty("badge", true);
    setTextRole(*badge_, TextRole::OnAccent);
    setReaderName(*badge_, QString());
    badge_->hide();
    // A destination is chosen when it becomes checked, by a press, the arrow keys or its accessible
    // toggle action alike; a press on the destination already shown chooses it again.
    connect(group_, &QButtonGroup::idToggled, this, [this](int page, bool checked) {
        if (checked) {
            emit pageChosen(page);
        }
    });
    connect(group_, &QButtonGroup::idPressed, this,
            [this](int page) { pressedCurrent_ = group_->button(page)->isChecked(); });
    connect(group_, &QButtonGroup::idClicked, this, [this](int page) {
        if (std::exchange(pressedCurrent_, false)) {
            emit pageChosen(page);
        }
    });
    retranslate();
}

void Navigation::setWide(bool wide) {
    wide_ = wide;
    layout_->setDirection(wide ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    for (QToolButton* button : buttons_) {
        button->setMinimumSize(wide ? QSize(64, 40) : QSize(72, 40));
        button->setSizePolicy(wide ? QSizePolicy::Preferred : QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    end_->changeSize(0, 0, QSizePolicy::Minimum, wide ? QSizePolicy::Expanding : QSizePolicy::Minimum);
    layout_->invalidate();
    retranslate();
}

void Navigation::setPage(int page) {
    if (page >= 0 && page < buttons_.size()) {
        // Showing the page already chosen is not a new choice.
        const QSignalBlocker quiet(group_);
        buttons_[page]->setChecked(true);
        keepTabOnChoice();
        // Focus inside the group follows the choice, so one destination looks chosen. The window's
        // focus child counts too: an inactive window gives it the focus back when it is activated.
        const QWidget* focused = window()->focusWidget();
        const bool focusInGroup = std::any_of(buttons_.cbegin(), buttons_.cend(),
                                              [focused](const QToolButton* b) { return b == focused; });
        if (focusInGroup && focused != buttons_[page]) {
            buttons_[page]->setFocus(Qt::OtherFocusReason);
        }
    }
}

void Navigation::keepTabOnChoice() {
    // The button group hands Tab to the button that last had the focus, which need not be the
    // chosen one when the page changed without it; the window's first focus would then ring one
    // destination while another is filled.
    for (QToolButton* button : buttons_) {
        button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void Navigation::setBadge(const QString& label, const QString& spoken) {
    spoken_ = spoken;
    badge_->setText(label);
    badge_->setVisible(!label.isEmpty());
    badge_->adjustSize();
    badge_->move(buttons_.first()->width() - badge_->width() - 4, 2);
    retranslate();
}

void Navigation::retranslate() {
    for (int i = 0; i < buttons_.size(); ++i) {
        const QString name = corvane::tr(QString::fromLatin1(kPages[i]));
        buttons_[i]->setText(name);
        // Screen readers hear Home's unread text with it.
        setReaderName(*buttons_[i], i == 0 && !spoken_.isEmpty() ? spoken_ : name);
    }
}

}  // namespace corvane::ui
