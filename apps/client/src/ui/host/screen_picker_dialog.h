#pragma once
// The host's choice of what to share: one row per screen and window with a live picture of it.
// Clicking a row answers with that source.
#include <QCoroTask>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QList>
#include <chrono>
#include <functional>
#include <optional>

#include "ui/host/picker_entry.h"

class QLabel;

namespace corvane::ui {

class ScreenPickerDialog : public QDialog {
    Q_OBJECT
public:
    using LoadThumbnail = std::function<QCoro::Task<QImage>(QString sourceId)>;

    // Thumbnails missing from the listing are asked of loadThumbnail in up to three passes, interval
    // apart, while the dialog is open.
    ScreenPickerDialog(QList<PickerEntry> sources, LoadThumbnail loadThumbnail,
                       std::chrono::milliseconds interval, QWidget* parent = nullptr);

    // The chosen source's id; none on Cancel, Escape or a close from outside.
    std::optional<QString> chosen() const { return chosen_; }

    void reject() override;

private:
    void choose(const QString& id);
    void showThumbnail(const QString& id);
    QStringList missing() const;
    QCoro::Task<> refresh();

    QList<PickerEntry> sources_;
    LoadThumbnail loadThumbnail_;
    std::chrono::milliseconds interval_;
    QHash<QString, QImage> thumbnails_;
    QHash<QString, QLabel*> previews_;
    std::optional<QString> chosen_;
};

}  // namespace corvane::ui
