#include "ui/host/capability_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "locale/language.h"
#include "theme/palette.h"
#include "ui/elements/dialog_card.h"
#include "ui/elements/reader_text.h"
#include "ui/elements/vertical_scroll_area.h"
#include "ui/host/dialog_lines.h"
#include "ui/host/host_style.h"

namespace corvane::ui {

namespace {

const QString kView = QStringLiteral("screen.view");

// A check box's wrapped text: a press on it toggles the box, as one on the box's own text would.
class BoxText : public QLabel {
public:
    BoxText(const QString& text, QCheckBox& box, QWidget* parent) : QLabel(text, parent), box_(box) {
        setWordWrap(true);
        setBuddy(&box);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && box_.isEnabled() &&
            rect().contains(event->position().toPoint())) {
            box_.click();
        }
        QLabel::mouseReleaseEvent(event);
    }

private:
    QCheckBox& box_;
};

}  // namespace

QString unattendedCapabilityLabel(const QString& id) {
    // What each box lets a device do with nobody here, so the files box says where files go.
    static const QHash<QString, QString> labels{
        {kView, QStringLiteral("View the screen")},
        {QStringLiteral("input.control"), QStringLiteral("Keyboard and mouse")},
        {QStringLiteral("chat"), QStringLiteral("Chat")},
        {QStringLiteral("files.send"),
         QStringLiteral("Send files to this desk (saved to Downloads/Corvane without asking; programs and "
                        "scripts still wait for someone here)")},
        {QStringLiteral("files.receive"), QStringLiteral("Receive files from this desk")},
        {QStringLiteral("clipboard.write"), QStringLiteral("Send clipboard text here")},
        {QStringLiteral("clipboard.read"), QStringLiteral("Read this clipboard on request")},
    };
    return labels.value(id, id);
}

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
        // The box's text is a wrapped line beside it, as some are longer than the dialog is wide.
        auto* row = new QHBoxLayout;
        auto* box = new QCheckBox(content);
        box->setObjectName(QStringLiteral("capability-") + id);
        setReaderName(*box, unattendedCapabilityLabel(id));
        auto* text = new BoxText(unattendedCapabilityLabel(id), *box, content);
        text->setObjectName(QStringLiteral("capability-") + id + QStringLiteral("-label"));
        row->addWidget(box, 0, Qt::AlignTop);
        row->addWidget(text, 1);
        box->setChecked(chosen_.contains(id));
        box->setEnabled(id != kView);
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
            if (on) {
                chosen_.insert(id);
            } else {
                chosen_.remove(id);
            }
        });
        column->addLayout(row);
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
    setReaderName(*cancel, cancel->text());
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    auto* confirm = new QPushButton(confirmLabel, this);
    confirm->setObjectName(QStringLiteral("capability-confirm"));
    setReaderName(*confirm, confirmLabel);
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
