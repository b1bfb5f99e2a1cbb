#include "ui/host/consent_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "desk/desk_client.h"
#include "locale/language.h"
#include "session/session_record.h"
#include "theme/palette.h"
#include "ui/elements/dialog_card.h"
#include "ui/elements/line_icons.h"
#include "ui/elements/reader_text.h"
#include "ui/host/host_style.h"
#include "ui/host/host_texts.h"

namespace corvane::ui {

ConsentFacts consentFacts(const DeskClient& hub, const nlohmann::ordered_json& session) {
    return ConsentFacts{stringsOf(session, "capabilities"), hub.localCapabilities(), hub.inputSupported(),
                        hub.inputStatus(), hub.updateRequired()};
}

namespace {

QLabel* wrappedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

ConsentDialog::ConsentDialog(DeskClient& hub, nlohmann::ordered_json session, QWidget* parent)
    : QDialog(parent), hub_(hub), session_(std::move(session)), choice_(startingConsentChoice()) {
    frameAsCard(*this);
    setObjectName(QStringLiteral("consent-dialog"));
    setModal(true);
    const Palette& p = corvane::palette();
    setStyleSheet(hostSheet(p, p.surfacePanel, QStringLiteral("QDialog#consent-dialog")));
    setWindowTitle(corvane::tr(QStringLiteral("Allow this connection?")));
    setMinimumWidth(460);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(lineIconPixmap(LineIcon::ScreenShare, p.accent, 32, devicePixelRatioF()));
    setReaderName(*icon, QString());
    heading->addWidget(icon);
    auto* title = dialogTitle(corvane::tr(QStringLiteral("Allow this connection?")), this);
    title->setObjectName(QStringLiteral("consent-title"));
    heading->addWidget(title, 1);
    layout->addLayout(heading);

    const QVariantMap name{{QStringLiteral("name"), askerName(session_)}};
    auto* asking =
        wrappedLabel(corvane::tr(QStringLiteral("{name} is asking to view this screen."), name), this);
    asking->setObjectName(QStringLiteral("consent-asker"));
    QFont askingFont = asking->font();
    askingFont.setPixelSize(18);
    asking->setFont(askingFont);
    layout->addWidget(asking);
    auto* deskId = new QLabel(
        corvane::tr(QStringLiteral("Desk ID: {id}"), {{QStringLiteral("id"), askerDeskId(session_)}}), this);
    deskId->setObjectName(QStringLiteral("consent-desk-id"));
    setHostTextRole(deskId, HostTextRole::Muted);
    layout->addWidget(deskId);
    countdown_ = new QLabel(this);
    countdown_->setObjectName(QStringLiteral("consent-countdown"));
    // Screen readers hear the shown time ("Answer within 0:59."), which the label's text gives.
    setHostTextRole(countdown_, HostTextRole::Warning);
    layout->addWidget(countdown_);
    layout->addWidget(wrappedLabel(
        corvane::tr(
            QStringLiteral("Only continue if you recognize the person. You choose the shared screen next and "
                           "can change any of this, or stop, at any time.")),
        this));

    optionsLayout_ = new QVBoxLayout;
    optionsLayout_->setSpacing(2);
    layout->addLayout(optionsLayout_);

    updateReason_ = wrappedLabel(
        corvane::tr(
            QStringLiteral("Update Corvane first: this version can no longer connect or accept requests.")),
        this);
    updateReason_->setObjectName(QStringLiteral("consent-update-reason"));
    setHostTextRole(updateReason_, HostTextRole::Warning);
    layout->addWidget(updateReason_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* reject = new QPushButton(corvane::tr(QStringLiteral("Reject")), this);
    reject->setObjectName(QStringLiteral("consent-reject"));
    setReaderName(*reject, reject->text());
    reject->setAutoDefault(false);
    connect(reject, &QPushButton::clicked, this, &ConsentDialog::reject);
    buttons->addWidget(reject);
    const QString acceptText = corvane::tr(QStringLiteral("Accept & choose screen"));
    // "&&": the ampersand is shown, not taken as a shortcut mark.
    acceptButton_ =
        new QPushButton(QString(acceptText).replace(QLatin1Char('&'), QStringLiteral("&&")), this);
    acceptButton_->setObjectName(QStringLiteral("consent-accept"));
    setReaderName(*acceptButton_, acceptText);
    acceptButton_->setProperty("primary", true);
    acceptButton_->setAutoDefault(false);
    connect(acceptButton_, &QPushButton::clicked, this, &ConsentDialog::accept);
    buttons->addWidget(acceptButton_);
    layout->addLayout(buttons);

    ticker_.setInterval(1000);
    connect(&ticker_, &QTimer::timeout, this, &ConsentDialog::showCountdown);
    // A request cannot outlive its desk: once the hub goes, the dialog reads nothing more of it.
    connect(&hub_, &QObject::destroyed, this, [this] {
        ticker_.stop();
        hide();
    });
    ticker_.start();
    connect(&hub_, &DeskClient::changed, this, &ConsentDialog::rebuild);
    rebuild();
}

void ConsentDialog::rebuild() {
    const ConsentFacts facts = consentFacts(hub_, session_);
    const QList<ConsentOption> options = consentOptions(facts, choice_);
    // The options keep their boxes while the same ones are listed; a change of what is listed
    // (sound becoming available) lays them out again.
    bool same = options.size() == boxes_.size();
    for (qsizetype i = 0; same && i < options.size(); ++i) {
        same = boxes_[i]->objectName() == QStringLiteral("consent-") + options[i].capability;
    }
    if (!same) {
        qDeleteAll(boxes_);
        qDeleteAll(explanations_);
        boxes_.clear();
        explanations_.clear();
        for (const ConsentOption& option : options) {
            auto* box = new QCheckBox(this);
            box->setObjectName(QStringLiteral("consent-") + option.capability);
            const QString capability = option.capability;
            connect(box, &QCheckBox::toggled, this, [this, capability](bool on) {
                if (choiceFlag(choice_, capability) != on) {
                    choice_ = withChoiceFlag(choice_, capability, on);
                }
            });
            auto* explanation = wrappedLabel(QString(), this);
            explanation->setObjectName(QStringLiteral("consent-") + option.capability +
                                       QStringLiteral("-explanation"));
            explanation->setContentsMargins(24, 0, 0, 6);
            setHostTextRole(explanation, HostTextRole::Muted);
            optionsLayout_->addWidget(box);
            optionsLayout_->addWidget(explanation);
            boxes_ << box;
            explanations_ << explanation;
        }
    }
    for (qsizetype i = 0; i < options.size(); ++i) {
        QCheckBox* box = boxes_[i];
        const QSignalBlocker quiet(box);
        box->setText(options[i].title);
        setReaderName(*box, options[i].title);
        setReaderDescription(*box, options[i].explanation);
        box->setEnabled(options[i].offered);
        box->setChecked(options[i].ticked);
        explanations_[i]->setText(options[i].explanation);
    }
    updateReason_->setVisible(facts.updateRequired);
    acceptButton_->setEnabled(consentAcceptEnabled(facts));
    showCountdown();
}

void ConsentDialog::showCountdown() {
    const std::optional<QDateTime> deadline = hub_.requestDeadline();
    const QString text =
        deadline ? consentCountdownText(*deadline, QDateTime::currentDateTimeUtc()) : QString();
    countdown_->setVisible(deadline.has_value());
    countdown_->setText(text);
    if (text.isEmpty()) {
        ticker_.stop();
    } else if (!ticker_.isActive()) {
        ticker_.start();
    }
}

void ConsentDialog::accept() {
    if (!acceptButton_->isEnabled()) {
        return;
    }
    answer_ = choice_;
    QDialog::accept();
}

void ConsentDialog::reject() {
    answer_.reset();
    QDialog::reject();
}

}  // namespace corvane::ui
