#include "ui/wake/wake_on_lan_settings.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include "locale/language.h"
#include "ui/elements/reader_text.h"
#include "ui/wake/wake_view.h"

namespace corvane::ui {

namespace {

void showLine(QLabel& label, const std::optional<QString>& text) {
    label.setText(text.value_or(QString()));
    setReaderName(label, text.value_or(QString()));
    label.setVisible(text.has_value());
}

}  // namespace

WakeOnLanSettings::WakeOnLanSettings(WakeAccess access, RunAction run, QWidget* parent)
    : Card(QStringLiteral("wol-settings"), parent), access_(std::move(access)), run_(std::move(run)) {
    title_ = panelTitle(QStringLiteral("wol-title"), this);
    body()->addWidget(title_);
    switch_ = addSwitchRow(*body(), QStringLiteral("wol-switch"), this);
    status_ = line(QStringLiteral("wol-status"), TextRole::Warning, this);
    body()->addWidget(status_);
    note_ = line(QStringLiteral("wol-note"), TextRole::Muted, this);
    body()->addWidget(note_);
    lastHelped_ = line(QStringLiteral("wol-last-helped"), TextRole::Muted, this);
    body()->addWidget(lastHelped_);
    for (QLabel* small : {note_, lastHelped_}) {
        QFont font = small->font();
        font.setPointSizeF(font.pointSizeF() * 0.9);
        small->setFont(font);
    }
    connect(switch_.toggle, &QCheckBox::toggled, this, [this](bool on) {
        auto setEnabled = access_.setEnabled;
        run_([setEnabled, on]() -> QCoro::Task<> { co_await setEnabled(on); });
    });
    render();
}

void WakeOnLanSettings::render() {
    const wol::WakeOnLan& wol = access_.state();
    title_->setText(corvane::tr(QStringLiteral("Wake-on-LAN")));
    setSwitchTexts(
        switch_, corvane::tr(QStringLiteral("Allow Wake-on-LAN for this desk")),
        corvane::tr(QStringLiteral(
            "Lets you wake this computer from sleep through another Corvane desktop app of your account that "
            "is "
            "online on the same local network. It works only if this computer's BIOS/UEFI and network "
            "adapter "
            "allow Wake-on-LAN, usually over wired Ethernet and from sleep or hibernation; not every "
            "shutdown "
            "can be woken. While it is on, this desk gives the service the hardware (MAC) address of its "
            "network adapter and its local network, and the service keeps a one-way fingerprint of the "
            "public "
            "address it connects from (never the address itself) to find your desks on the same network, all "
            "kept for your account only and deleted when you turn this off.")));
    {
        const QSignalBlocker quiet(switch_.toggle);
        switch_.toggle->setChecked(wol.enabled());
    }
    const WolCardView view =
        wolCardView(wol.enabled(), wol.status(), wol.reported().has_value(), wol.lastSent());
    const QString shownStatus = status_->isHidden() ? QString() : status_->text();
    showLine(*status_, view.status);
    setTextRole(*status_, view.statusRole);
    if (view.status && *view.status != shownStatus && QAccessible::isActive()) {
        QAccessibleEvent event(status_, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    note_->setText(corvane::tr(QStringLiteral(
        "Another Corvane desktop app of your account must be online on the same local network to send the "
        "wake signal.")));
    showLine(*lastHelped_, view.lastHelped);
}

}  // namespace corvane::ui
