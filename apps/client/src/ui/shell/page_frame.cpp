#include "ui/shell/page_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "locale/language.h"
#include "theme/text_role.h"

namespace corvane::ui {

PageFrame::PageFrame(const QString& title, const QString& subtitle, QWidget* parent)
    : QScrollArea(parent), title_(title), subtitle_(subtitle) {
    setObjectName(QStringLiteral("page:") + title);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget(this);
    inner->setObjectName(QStringLiteral("page-inner"));
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(24, 20, 24, 24);
    auto* column = new QWidget(inner);
    column->setMaximumWidth(1080);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    heading_ = new QLabel(column);
    heading_->setObjectName(QStringLiteral("page-title"));
    heading_->setWordWrap(true);
    QFont big = heading_->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    heading_->setFont(big);
    setTextRole(*heading_, TextRole::Text);
    layout->addWidget(heading_);
    subheading_ = new QLabel(column);
    subheading_->setObjectName(QStringLiteral("page-subtitle"));
    subheading_->setWordWrap(true);
    setTextRole(*subheading_, TextRole::Muted);
    layout->addWidget(subheading_);
    layout->addSpacing(14);
    content_ = new QVBoxLayout;
    content_->setSpacing(20);
    layout->addLayout(content_);
    layout->addStretch();
    // On a wide screen the column keeps to the rail; the room it does not take stays at its right.
    row->addWidget(column, 1);
    row->addStretch();
    setWidget(inner);
    // The window's own background shows through.
    viewport()->setAutoFillBackground(false);
    inner->setAutoFillBackground(false);
    retranslate();
}

void PageFrame::retranslate() {
    heading_->setText(corvane::tr(title_));
    subheading_->setText(corvane::tr(subtitle_));
}

}  // namespace corvane::ui
