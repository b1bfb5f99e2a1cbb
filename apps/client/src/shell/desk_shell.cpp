#include "shell/desk_shell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "service/desk_client.h"
#include "service/wire/desk_ids.h"
#include "shell/language.h"
#include "shell/palette.h"

namespace corvane {

namespace {
const char* const kPageNames[] = {"Home", "Devices", "History", "Settings"};
}

DeskShell::DeskShell(bool background, QWidget* parent) : QWidget(parent), background_(background) {
    setObjectName(QStringLiteral("desk-shell"));
    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("header-title"));
    layout->addWidget(title_);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("header-status"));
    layout->addWidget(status_);
    deskId_ = new QLabel(this);
    deskId_->setObjectName(QStringLiteral("desk-id"));
    deskId_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(deskId_);
    auto* navigation = new QHBoxLayout;
    for (const char* name : kPageNames) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("nav-%1").arg(QString::fromLatin1(name).toLower()));
        button->setCheckable(true);
        button->setAutoExclusive(true);
        navigation->addWidget(button);
        pages_.append(button);
    }
    pages_.first()->setChecked(true);
    layout->addLayout(navigation);
    layout->addStretch();
    rebuild();
}

void DeskShell::setHub(DeskClient* hub) {
    hub_ = hub;
    connect(hub_, &DeskClient::changed, this, &DeskShell::rebuild);
    rebuild();
}

void DeskShell::rebuild() {
    const Palette& p = corvane::palette();
    title_->setText(QStringLiteral("<span style=\"color:%1\">Cor</span><span style=\"color:%2\">vane</span>")
                        .arg(p.brandTaupe.name(), p.cream.name()));
    if (hub_ != nullptr) {
        status_->setText(corvane::tr(hub_->display()));
        deskId_->setText(formatDeskId(hub_->publicId()));
    }
    for (int i = 0; i < pages_.size(); ++i) {
        pages_[i]->setText(corvane::tr(QString::fromLatin1(kPageNames[i])));
    }
}

}  // namespace corvane
