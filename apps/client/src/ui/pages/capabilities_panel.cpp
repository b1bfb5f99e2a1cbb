#include "ui/pages/capabilities_panel.h"

#include <QLabel>
#include <QVBoxLayout>

#include "desk/desk_client.h"
#include "locale/language.h"
#include "ui/pages/settings_rows.h"
#include "ui/pages/settings_view.h"

namespace corvane::ui {

CapabilitiesPanel::CapabilitiesPanel(QWidget* parent)
    : Card(QStringLiteral("settings-capabilities"), parent) {
    title_ = panelTitle(QStringLiteral("settings-capabilities-title"), this);
    body()->addWidget(title_);
    for (int i = 0; i < 5; ++i) {
        lines_ << line(QStringLiteral("capability-%1").arg(i + 1), TextRole::Text, this);
        body()->addWidget(lines_.last());
        if (i == 1) {
            inputNote_ = line(QStringLiteral("capability-input-note"), TextRole::Muted, this);
            body()->addWidget(inputNote_);
        }
    }
    warning_ = line(QStringLiteral("capability-unattended"), TextRole::Warning, this);
    body()->addWidget(warning_);
}

void CapabilitiesPanel::render(const DeskClient& hub) {
    title_->setText(corvane::tr(QStringLiteral("Platform capabilities")));
    const CapabilityLines shown = capabilityLines({.inputSupported = hub.inputSupported(),
                                                   .inputStatus = hub.inputStatus(),
                                                   .canShareAudio = hub.canShareAudio(),
                                                   .audioUnavailableReason = hub.audioUnavailableReason()});
    for (int i = 0; i < lines_.size() && i < shown.lines.size(); ++i) {
        lines_[i]->setText(shown.lines[i]);
    }
    inputNote_->setText(shown.inputNote.value_or(QString()));
    inputNote_->setVisible(shown.inputNote.has_value() && !shown.inputNote->isEmpty());
    warning_->setText(shown.warning);
}

}  // namespace corvane::ui
