#include "ui/host/screen_picker_dialog.h"

#include <QCoroTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "locale/language.h"
#include "theme/palette.h"
#include "ui/elements/dialog_card.h"
#include "ui/elements/line_icons.h"
#include "ui/elements/reader_text.h"
#include "ui/elements/vertical_scroll_area.h"
#include "ui/host/host_style.h"

namespace corvane::ui {

namespace {
constexpr QSize kPreviewSize(128, 72);
constexpr int kPasses = 3;
}  // namespace

ScreenPickerDialog::ScreenPickerDialog(QList<PickerEntry> sources, LoadThumbnail loadThumbnail,
                                       std::chrono::milliseconds interval, QWidget* parent)
    : QDialog(parent),
      sources_(std::move(sources)),
      loadThumbnail_(std::move(loadThumbnail)),
      interval_(interval) {
    frameAsCard(*this);
    setObjectName(QStringLiteral("screen-picker"));
    setModal(true);
    const Palette& p = corvane::palette();
    setStyleSheet(
        hostSheet(p, p.surfacePanel, QStringLiteral("QDialog#screen-picker")) +
        QStringLiteral("QPushButton[source=\"true\"] { text-align: left; padding: 6px; }"
                       "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    setWindowTitle(corvane::tr(QStringLiteral("Choose what to share")));
    setFixedWidth(480);

    auto* layout = new QVBoxLayout(this);
    auto* title = dialogTitle(corvane::tr(QStringLiteral("Choose what to share")), this);
    layout->addWidget(title);

    for (const PickerEntry& source : sources_) {
        thumbnails_.insert(source.id, source.thumbnail);
    }
    if (sources_.isEmpty()) {
        auto* none = new QLabel(
            corvane::tr(QStringLiteral("No capturable displays. Check system screen recording permissions.")),
            this);
        none->setObjectName(QStringLiteral("screen-picker-empty"));
        none->setWordWrap(true);
        layout->addWidget(none);
    } else {
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        for (const PickerEntry& source : sources_) {
            auto* row = new QPushButton(list);
            row->setObjectName(QStringLiteral("source-") + source.id);
            row->setProperty("source", true);
            setReaderName(*row, source.label);
            row->setAutoDefault(false);
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(6, 6, 6, 6);
            auto* preview = new QLabel(row);
            preview->setObjectName(QStringLiteral("thumbnail-") + source.id);
            preview->setFixedSize(kPreviewSize);
            preview->setAlignment(Qt::AlignCenter);
            preview->setStyleSheet(QStringLiteral("background-color: #000000;"));
            preview->setAttribute(Qt::WA_TransparentForMouseEvents);
            previews_.insert(source.id, preview);
            rowLayout->addWidget(preview);
            auto* label = new QLabel(source.label, row);
            label->setWordWrap(true);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            rowLayout->addWidget(label, 1);
            row->setMinimumHeight(kPreviewSize.height() + 14);
            const QString id = source.id;
            connect(row, &QPushButton::clicked, this, [this, id] { choose(id); });
            rows->addWidget(row);
            showThumbnail(source.id);
        }
        rows->addStretch();
        auto* scroll = new VerticalScrollArea(list, this);
        scroll->setMinimumHeight(qMin<int>(static_cast<int>(sources_.size()), 4) *
                                 (kPreviewSize.height() + 20));
        layout->addWidget(scroll, 1);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(corvane::tr(QStringLiteral("Cancel")), this);
    cancel->setObjectName(QStringLiteral("screen-picker-cancel"));
    setReaderName(*cancel, cancel->text());
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &ScreenPickerDialog::reject);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // The passes begin once the dialog is up.
    QTimer::singleShot(0, this, [this] { refresh(); });
}

void ScreenPickerDialog::choose(const QString& id) {
    chosen_ = id;
    QDialog::accept();
}

void ScreenPickerDialog::reject() {
    chosen_.reset();
    QDialog::reject();
}

void ScreenPickerDialog::showThumbnail(const QString& id) {
    QLabel* preview = previews_.value(id);
    if (preview == nullptr) {
        return;
    }
    const QImage picture = thumbnails_.value(id);
    if (!picture.isNull()) {
        preview->setPixmap(
            QPixmap::fromImage(picture.scaled(kPreviewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        return;
    }
    bool screen = false;
    for (const PickerEntry& source : sources_) {
        if (source.id == id) {
            screen = source.screen;
        }
    }
    preview->setPixmap(lineIconPixmap(screen ? LineIcon::Monitor : LineIcon::AppWindow,
                                      corvane::palette().muted, 32, preview->devicePixelRatioF()));
}

QStringList ScreenPickerDialog::missing() const {
    QStringList ids;
    for (const PickerEntry& source : sources_) {
        if (thumbnails_.value(source.id).isNull()) {
            ids << source.id;
        }
    }
    return ids;
}

QCoro::Task<> ScreenPickerDialog::refresh() {
    QPointer<ScreenPickerDialog> self(this);
    for (int pass = 0; pass < kPasses; ++pass) {
        if (pass > 0) {
            if (missing().isEmpty()) {
                co_return;
            }
            QTimer pause;
            pause.setSingleShot(true);
            pause.start(interval_);
            co_await pause;
        }
        if (!self || !isVisible()) {
            co_return;
        }
        const QStringList ids = missing();
        if (ids.isEmpty()) {
            co_return;
        }
        for (const QString& id : ids) {
            QImage picture;
            try {
                picture = co_await loadThumbnail_(id);
            } catch (...) {
                picture = QImage();
            }
            if (!self || !isVisible()) {
                co_return;
            }
            if (!picture.isNull()) {
                thumbnails_.insert(id, picture);
                showThumbnail(id);
            }
        }
    }
}

}  // namespace corvane::ui
