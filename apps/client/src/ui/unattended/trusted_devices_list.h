#pragma once
// The settings' trusted devices: "None yet." with how to trust one, or one row per device with its
// name, fingerprint and rights, the files warning where it applies, and the buttons that change
// its rights or remove it. Rows are made again only when what they show changed.
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace corvane::unattended {
struct TrustedDevice;
}

namespace corvane::ui {

class TrustedDevicesList : public QWidget {
public:
    using DeviceAction = std::function<void(const QString& deviceId)>;

    TrustedDevicesList(DeviceAction onChange, DeviceAction onRemove, QWidget* parent = nullptr);
    void render(const std::vector<unattended::TrustedDevice>& devices);

private:
    QWidget* row(const unattended::TrustedDevice& device);

    DeviceAction onChange_;
    DeviceAction onRemove_;
    QLabel* none_;
    QWidget* rows_;
    QVBoxLayout* rowsLayout_;
    QStringList shown_;
};

}  // namespace corvane::ui
