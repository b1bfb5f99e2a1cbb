#include "ui/shell/navigation.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QToolButton>

#include "shell/language.h"
#include "ui/elements/text_role.h"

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
        setTextRole(*button, TextRole::Text);
        group_->addButton(button, i);
        layout_->addWidget(button);
        buttons_.append(button);
    }
    layout_->addStretch();
    buttons_.first()->setChecked(true);
    badge_ = new QLabel(buttons_.first());
    badge_->setObjectName(QStringLiteral("home-badge"));
    badge_->setProperty("badge", true);
    setTextRole(*badge_, TextRole::OnAccent);
    badge_->setAccessibleName(QString());
    badge_->hide();
    connect(group_, &QButtonGroup::idClicked, this, &Navigation::pageChosen);
    retranslate();
}

void Navigation::setWide(bool wide) {
    wide_ = wide;
    layout_->setDirection(wide ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    for (QToolButton* button : buttons_) {
        button->setMinimumSize(wide ? QSize(64, 40) : QSize(72, 40));
        button->setSizePolicy(wide ? QSizePolicy::Preferred : QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    retranslate();
}

void Navigation::setPage(int page) {
    if (page >= 0 && page < buttons_.size()) {
        buttons_[page]->setChecked(true);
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
        buttons_[i]->setAccessibleName(i == 0 && !spoken_.isEmpty() ? spoken_ : name);
    }
}

}  // namespace corvane::ui
