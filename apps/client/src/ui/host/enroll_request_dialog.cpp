#include "ui/host/enroll_request_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "locale/language.h"
#include "theme/palette.h"
#include "ui/elements/dialog_card.h"
#include "ui/elements/fingerprint_text.h"
#include "ui/elements/line_icons.h"
#include "ui/elements/reader_text.h"
#include "ui/host/dialog_lines.h"
#include "ui/host/host_style.h"

namespace corvane::ui {

namespace {

constexpr int kWidth = 420;

QLabel* line(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFixedWidth(kWidth);
    return label;
}

}  // namespace

EnrollRequestDialog::EnrollRequestDialog(QWidget* parent, const QString& hostName, const QString& fingerprint)
    : QDialog(parent) {
    frameAsCard(*this);
    setObjectName(QStringLiteral("enroll-request"));
    setModal(true);
    const QString title = QStringLiteral("Let %1 trust this device?").arg(hostName);
    setWindowTitle(title);
    const Palette& p = corvane::palette();
    setStyleSheet(hostSheet(p, p.surfacePanel, QStringLiteral("QDialog#enroll-request")));
    auto* layout = new QVBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(lineIconPixmap(LineIcon::VerifiedUser, p.accent, 32, devicePixelRatioF()));
    layout->addWidget(icon);
    QLabel* heading = dialogHeading(title, *this);
    heading->setFixedWidth(kWidth);
    layout->addWidget(heading);
    layout->addWidget(
        line(QStringLiteral("%1 wants to add this device as trusted, so it can later connect to "
                            "that desk without anyone approving it there.")
                 .arg(hostName),
             this));
    auto* compare =
        line(QStringLiteral("This device's fingerprint. The host must show exactly the same:"), this);
    setHostTextRole(compare, HostTextRole::Muted);
    layout->addWidget(compare);
    auto* print = new FingerprintText(fingerprint, QStringLiteral("enroll-request-fingerprint"), this);
    print->setFixedWidth(kWidth);
    layout->addWidget(print);
    auto* warning =
        line(QStringLiteral("Decline if you did not expect this. The host waits 30 seconds."), this);
    QFont small = warning->font();
    small.setPixelSize(12);
    warning->setFont(small);
    setHostTextRole(warning, HostTextRole::Warning);
    layout->addWidget(warning);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* decline = new QPushButton(corvane::tr(QStringLiteral("Decline")), this);
    decline->setObjectName(QStringLiteral("enroll-request-decline"));
    setReaderName(*decline, decline->text());
    connect(decline, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(decline);
    auto* trust = new QPushButton(QStringLiteral("Trust"), this);
    trust->setObjectName(QStringLiteral("enroll-request-trust"));
    setReaderName(*trust, trust->text());
    trust->setProperty("primary", true);
    connect(trust, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(trust);
    layout->addLayout(buttons);
}

}  // namespace corvane::ui
