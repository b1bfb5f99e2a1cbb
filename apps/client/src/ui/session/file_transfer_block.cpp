#include "ui/session/file_transfer_block.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "locale/language.h"
#include "theme/text_role.h"
#include "ui/elements/buttons.h"
#include "ui/elements/elided_label.h"
#include "ui/elements/reader_text.h"
#include "ui/session/file_actions.h"
#include "ui/session/file_block_rules.h"
#include "ui/session/flow_row.h"

namespace corvane::ui {

namespace {

QCoro::Task<> answerOffer(QPointer<files::FileTransfer> files, bool accept, bool all) {
    if (files) {
        files->acceptFile(accept, all);
    }
    co_return;
}

QCoro::Task<> cancelOn(QPointer<files::FileTransfer> files) {
    if (files) {
        files->cancelFile();
    }
    co_return;
}

QCoro::Task<> saveAgainOn(QPointer<files::FileTransfer> files) {
    if (files) {
        co_await files->saveReceivedFile();
    }
}

}  // namespace

FileTransferBlock::FileTransferBlock(files::FileTransfer& files, std::function<QString()> partner,
                                     RunAction run, QWidget* parent)
    : QWidget(parent), files_(&files), partner_(std::move(partner)), run_(std::move(run)) {
    openFolder = [](const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    log_ = new QWidget(this);
    log_->setObjectName(QStringLiteral("file-log"));
    logRows_ = new QVBoxLayout(log_);
    logRows_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(log_);

    block_ = new QWidget(this);
    block_->setObjectName(QStringLiteral("file-transfer"));
    auto* blockColumn = new QVBoxLayout(block_);
    blockColumn->setContentsMargins(0, 4, 0, 4);
    status_ = new QLabel(block_);
    status_->setObjectName(QStringLiteral("file-status"));
    setTextRole(*status_, TextRole::Text);
    status_->setWordWrap(true);
    blockColumn->addWidget(status_);
    progress_ = new QProgressBar(block_);
    progress_->setObjectName(QStringLiteral("file-progress"));
    setReaderName(*progress_, QStringLiteral("File transfer progress"));
    progress_->setRange(0, 100);
    progress_->setTextVisible(false);
    progress_->setMaximumHeight(6);
    blockColumn->addWidget(progress_);
    queue_ = new QLabel(block_);
    queue_->setObjectName(QStringLiteral("file-queue"));
    setTextRole(*queue_, TextRole::Text);
    queue_->setWordWrap(true);
    blockColumn->addWidget(queue_);
    // The queue's buttons under its count, wrapped where the panel is narrow.
    auto* queueButtons = new QWidget(block_);
    auto* queueRow = new FlowRow(8, 6, queueButtons, Qt::AlignLeft);
    sendNext_ = makeButton(ButtonKind::Outlined, QString(), QStringLiteral("file-send-next"), queueButtons);
    queueRow->addWidget(sendNext_);
    stop_ = makeButton(ButtonKind::Outlined, QString(), QStringLiteral("file-queue-stop"), queueButtons);
    queueRow->addWidget(stop_);
    blockColumn->addWidget(queueButtons);
    actions_ = new FileActions(block_);
    blockColumn->addWidget(actions_);
    column->addWidget(block_);

    connect(sendNext_, &QPushButton::clicked, this, [this] {
        if (files_) {
            files_->sendNext();
        }
    });
    connect(stop_, &QPushButton::clicked, this, [this] {
        if (files_) {
            files_->stopSendQueue();
        }
    });
    connect(actions_, &FileActions::answered, this, [this](bool accept) {
        run_([files = files_, accept] { return answerOffer(files, accept, false); });
    });
    connect(actions_, &FileActions::acceptAll, this,
            [this] { run_([files = files_] { return answerOffer(files, true, true); }); });
    connect(actions_, &FileActions::cancelled, this,
            [this] { run_([files = files_] { return cancelOn(files); }); });
    connect(actions_, &FileActions::saveAgain, this,
            [this] { run_([files = files_] { return saveAgainOn(files); }); });
    connect(actions_, &FileActions::discarded, this, [this] {
        if (files_) {
            files_->discardReceivedFile();
        }
    });
    connect(&files, &files::FileTransfer::changed, this, &FileTransferBlock::refresh);
    refresh();
}

FileTransferBlock::~FileTransferBlock() {
    delete log_;
}

void FileTransferBlock::refresh() {
    if (!files_) {
        return;
    }
    const FileBlockState state = fileBlockState(*files_, partner_ ? partner_() : QString());
    const FileBlockView view = fileBlockView(state);

    while (QLayoutItem* item = logRows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<files::FileLogEntry> recent = recentFileLog(state.log);
    for (qsizetype i = 0; i < recent.size(); ++i) {
        const files::FileLogEntry& entry = recent[i];
        auto* row = new QWidget(log_);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        // Cut at the room the panel leaves beside "Open folder", never wider.
        auto* text = new ElidedLabel(1, row);
        setTextRole(*text, TextRole::Text);
        text->setFullText(fileLogLine(entry));
        if (i + 1 == recent.size() && view.newestLogDetail) {
            text->setToolTip(text->fullText() + QLatin1Char('\n') + *view.newestLogDetail);
            setReaderDescription(*text, *view.newestLogDetail);
        }
        line->addWidget(text, 1);
        if (entry.folder) {
            QPushButton* open = makeButton(ButtonKind::Outlined, corvane::tr(QStringLiteral("Open folder")),
                                           QStringLiteral("open-folder-") + entry.name, row);
            const QString folder = *entry.folder;
            connect(open, &QPushButton::clicked, this, [this, folder] {
                if (openFolder) {
                    openFolder(folder);
                }
            });
            line->addWidget(open);
        }
        logRows_->addWidget(row);
    }
    log_->setVisible(!recent.isEmpty());

    block_->setVisible(view.shown);
    status_->setText(view.status);
    setReaderName(*status_, view.status);
    status_->setVisible(!view.status.isEmpty());
    progress_->setVisible(view.progress.has_value());
    progress_->setValue(view.progress.value_or(0));
    queue_->setText(view.queueText.value_or(QString()));
    queue_->setVisible(view.queueText.has_value());
    setButtonText(*sendNext_, corvane::tr(QStringLiteral("Send next")));
    sendNext_->setVisible(view.sendNext);
    setButtonText(*stop_, view.stopLabel.value_or(QString()));
    stop_->setVisible(view.stopLabel.has_value());
    actions_->show(view);
}

}  // namespace corvane::ui
