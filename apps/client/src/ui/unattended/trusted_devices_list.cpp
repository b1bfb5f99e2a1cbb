#include "ui/unattended/trusted_devices_list.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "theme/palette.h"
#include "ui/elements/discard.h"
#include "ui/elements/labelled_icon_button.h"
#include "ui/elements/line_icons.h"
#include "ui/pages/settings_rows.h"
#include "ui/unattended/files_still_ask_row.h"
#include "ui/unattended/trusted_device_lines.h"
#include "ui/unattended/unattended_panel_rules.h"
#include "unattended/trusted_device.h"

namespace corvane::ui {

TrustedDevicesList::TrustedDevicesList(DeviceAction onChange, DeviceAction onRemove, QWidget* parent)
    : QWidget(parent), onChange_(std::move(onChange)), onRemove_(std::move(onRemove)) {
    setObjectName(QStringLiteral("trusted-devices"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    none_ = line(QStringLiteral("trusted-devices-none"), TextRole::Muted, this);
    none_->setText(
        QStringLiteral("None yet. Start an attended session from that device's Corvane app, then press "
                       "\"Trust this device\" in "
                       "the session bar here. Browsers cannot be trusted."));
    column->addWidget(none_);
    rows_ = new QWidget(this);
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(rows_);
}

void TrustedDevicesList::render(const std::vector<unattended::TrustedDevice>& devices) {
    QStringList shown;
    for (const unattended::TrustedDevice& device : devices) {
        shown << device.deviceId << trustedDeviceTitle(device) << trustedDeviceSubtitle(device)
              << (filesStillAsk(device.capabilities, device.filesWithoutAsking) ? QStringLiteral("ask")
                                                                                : QString());
    }
    none_->setVisible(devices.empty());
    if (shown == shown_) {
        return;
    }
    shown_ = shown;
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        discard(item->widget());
        delete item;
    }
    for (const unattended::TrustedDevice& device : devices) {
        rowsLayout_->addWidget(row(device));
    }
}

QWidget* TrustedDevicesList::row(const unattended::TrustedDevice& device) {
    auto* row = new QWidget(rows_);
    row->setObjectName(QStringLiteral("trusted-device-") + device.deviceId);
    auto* across = new QHBoxLayout(row);
    across->setContentsMargins(0, 4, 0, 4);
    auto* text = new QVBoxLayout;
    QLabel* title = line(QString(), TextRole::Text, row);
    title->setText(trustedDeviceTitle(device));
    text->addWidget(title);
    QLabel* subtitle = line(QString(), TextRole::Muted, row);
    subtitle->setText(trustedDeviceSubtitle(device));
    text->addWidget(subtitle);
    const QString id = device.deviceId;
    if (filesStillAsk(device.capabilities, device.filesWithoutAsking)) {
        text->addWidget(new FilesStillAskRow(
            QStringLiteral("files-still-ask-") + id, [this, id] { onChange_(id); }, row));
    }
    across->addLayout(text, 1);
    across->addWidget(labelledIconButton(
        lineIcon(LineIcon::Adjust, corvane::palette().textColor, 18), QStringLiteral("Change what it may do"),
        [this, id] { onChange_(id); }, QStringLiteral("trusted-device-change"), row));
    across->addWidget(labelledIconButton(
        lineIcon(LineIcon::Trash, corvane::palette().textColor, 18), QStringLiteral("Remove trust"),
        [this, id] { onRemove_(id); }, QStringLiteral("trusted-device-remove"), row));
    return row;
}

}  // namespace corvane::ui
