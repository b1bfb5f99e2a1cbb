#include "ui/host/capability_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "locale/language.h"
#include "theme/palette.h"
#include "ui/elements/dialog_card.h"
#include "ui/elements/vertical_scroll_area.h"
#include "ui/host/dialog_lines.h"
#include "ui/host/host_style.h"
#include "ui/host/host_texts.h"

namespace corvane::ui {

namespace {

const QString kView = QStringLiteral("screen.view");

QString boxLabel(const QString& id) {
    return id == kView ? corvane::tr(QStringLiteral("View the screen")) : capabilityLabel(id);
}

}  // namespace

const QStringList& unattendedCapabilityIds() {
    static const QStringList ids{kView,
                                 QStringLiteral("input.control"),
                                 QStringLiteral("chat"),
                                 QStringLiteral("files.send"),
                                 QStringLiteral("files.receive"),
                                 QStringLiteral("clipboard.write"),
                                 QStringLiteral("clipboard.read")};
    return ids;
}

QStringList capabilityAnswer(const QSet<QString>& chosen) {
    QStringList answer;
    for (const QString& id : unattendedCapabilityIds()) {
        if (id == kView || chosen.contains(id)) {
            answer << id;
        }
    }
    return answer;
}

CapabilityDialog::CapabilityDialog(QWidget* parent, const QString& title, const QStringList& initial,
                                   const std::optional<QString>& note, const QString& confirmLabel,
                                   QWidget* header)
    : QDialog(parent), chosen_(initial.begin(), initial.end()) {
    frameAsCard(*this);
    chosen_.insert(kView);
    setObjectName(QStringLiteral("capability-dialog"));
    setModal(true);
    setWindowTitle(title);
    const Palette& p = corvane::palette();
    setStyleSheet(hostSheet(p, p.surfacePanel, QStringLiteral("QDialog#capability-dialog")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dialogHeading(title, *this));

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    if (header != nullptr) {
        column->addWidget(header);
    }
    for (const QString& id : unattendedCapabilityIds()) {
        auto* box = new QCheckBox(boxLabel(id), content);
        box->setObjectName(QStringLiteral("capability-") + id);
        box->setAccessibleName(box->text());
        box->setChecked(chosen_.contains(id));
        box->setEnabled(id != kView);
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
            if (on) {
                chosen_.insert(id);
            } else {
                chosen_.remove(id);
            }
        });
        column->addWidget(box);
    }
    QFont small;
    small.setPixelSize(13);
    auto* audio = new QLabel(QStringLiteral("Computer audio is not shared in unattended sessions."), content);
    audio->setFont(small);
    audio->setWordWrap(true);
    setHostTextRole(audio, HostTextRole::Muted);
    column->addWidget(audio);
    if (note) {
        auto* noteLine = new QLabel(*note, content);
        noteLine->setObjectName(QStringLiteral("capability-note"));
        noteLine->setFont(small);
        noteLine->setWordWrap(true);
        setHostTextRole(noteLine, HostTextRole::Warning);
        column->addWidget(noteLine);
    }
    // Room the column does not need stays below it, not between its lines.
    column->addStretch();
    auto* scroll = new VerticalScrollArea(content, this);
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(corvane::tr(QStringLiteral("Cancel")), this);
    cancel->setObjectName(QStringLiteral("capability-cancel"));
    cancel->setAccessibleName(cancel->text());
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    auto* confirm = new QPushButton(confirmLabel, this);
    confirm->setObjectName(QStringLiteral("capability-confirm"));
    confirm->setAccessibleName(confirmLabel);
    confirm->setProperty("primary", true);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    setMinimumWidth(460);
}

std::optional<QStringList> CapabilityDialog::answer() const {
    if (result() != QDialog::Accepted) {
        return std::nullopt;
    }
    return capabilityAnswer(chosen_);
}

}  // namespace corvane::ui
