#include "ui/chat/replace_question.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "desk/desk_client.h"
#include "files/file_transfer.h"
#include "locale/language.h"
#include "ui/elements/buttons.h"
#include "ui/elements/dialog_card.h"
#include "ui/host/dialog_wait.h"

namespace corvane::ui {

namespace {

QDialog* replaceDialog(QWidget* window, const QString& name) {
    auto* dialog = new QDialog(window);
    frameAsCard(*dialog);
    dialog->setObjectName(QStringLiteral("replace-file"));
    // Modal: a click beside it does not answer it.
    dialog->setModal(true);
    const QString title = corvane::tr(QStringLiteral("Replace %1?")).arg(name);
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    auto* heading = dialogTitle(title, dialog);
    heading->setObjectName(QStringLiteral("replace-file-title"));
    layout->addWidget(heading);
    auto* body =
        new QLabel(corvane::tr(QStringLiteral("A file with this name already exists there. Keep both "
                                              "saves the new file under a numbered name.")),
                   dialog);
    body->setObjectName(QStringLiteral("replace-file-text"));
    body->setWordWrap(true);
    body->setFixedWidth(400);
    layout->addWidget(body);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* keep = makeButton(ButtonKind::Text, corvane::tr(QStringLiteral("Keep both")),
                                   QStringLiteral("replace-keep-both"), dialog);
    QObject::connect(keep, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons->addWidget(keep);
    QPushButton* replace = makeButton(ButtonKind::Filled, corvane::tr(QStringLiteral("Replace")),
                                      QStringLiteral("replace-confirm"), dialog);
    QObject::connect(replace, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(replace);
    layout->addLayout(buttons);
    return dialog;
}

}  // namespace

QCoro::Task<bool> askToReplace(QPointer<QWidget> window, QString path) {
    if (!window) {
        co_return false;
    }
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    QPointer<QDialog> dialog = replaceDialog(window, name);
    co_await openAndWait(dialog);
    if (!dialog) {
        co_return false;  // gone with its window
    }
    const bool replace = dialog->result() == QDialog::Accepted;
    dialog->deleteLater();
    co_return replace&& window;
}

std::function<QCoro::Task<bool>(QString)> replaceQuestion(QWidget& window) {
    return
        [window = QPointer<QWidget>(&window)](QString path) { return askToReplace(window, std::move(path)); };
}

ReplaceQuestions::ReplaceQuestions(DeskClient& hub, QWidget& window, QObject* parent)
    : QObject(parent), hub_(hub), window_(window) {
    hub_.files().confirmReplace = replaceQuestion(window_);
    QObject::connect(&hub_, &DeskClient::changed, this, &ReplaceQuestions::clientsChanged);
    clientsChanged();
}

void ReplaceQuestions::clientsChanged() {
    asked_.removeAll(nullptr);
    for (DeskClient* tab : hub_.satellites()) {
        if (!asked_.contains(tab)) {
            asked_.append(tab);
            tab->files().confirmReplace = replaceQuestion(window_);
        }
    }
    asked_.removeIf(
        [this](const QPointer<DeskClient>& tab) { return !hub_.satellites().contains(tab.data()); });
}

}  // namespace corvane::ui
