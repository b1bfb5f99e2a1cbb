#include "ui/unattended/consent_lines.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "theme/palette.h"
#include "ui/elements/reader_text.h"
#include "ui/unattended/dialog_parts.h"

namespace corvane::ui {

namespace {

const char* const kWarnings[] = {
    "Unattended access allows full control of this device.",
    "Remote users can connect without confirmation.",
    "Never enable it for banks, payment services, or technical support.",
    "Keep your password private. Never share it with others.",
};

}  // namespace

ConsentLines::ConsentLines(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("unattended-consent"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const QColor warning = corvane::palette().warningColor;
    for (const char* text : kWarnings) {
        auto* row = new QHBoxLayout;
        auto* icon = new QLabel(this);
        icon->setPixmap(lineIconPixmap(LineIcon::ShieldCrossed, warning, 16, devicePixelRatioF()));
        icon->setAlignment(Qt::AlignTop);
        row->addWidget(icon);
        auto* line = new QLabel(QString::fromUtf8(text), this);
        line->setWordWrap(true);
        line->setFixedWidth(kUnattendedDialogWidth - 24);
        row->addWidget(line, 1);
        column->addLayout(row);
    }
    understood_ = new QCheckBox(QStringLiteral("I understand"), this);
    understood_->setObjectName(QStringLiteral("consent-understood"));
    setReaderName(*understood_, understood_->text());
    connect(understood_, &QCheckBox::toggled, this, &ConsentLines::changed);
    column->addWidget(understood_, 0, Qt::AlignLeft);
}

bool ConsentLines::value() const {
    return understood_->isChecked();
}

void ConsentLines::setValue(bool understood) {
    understood_->setChecked(understood);
}

}  // namespace corvane::ui
