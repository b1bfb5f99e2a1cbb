#include "ui/update/update_controls.h"

#include <QPushButton>

#include "theme/palette.h"
#include "ui/elements/buttons.h"
#include "ui/elements/line_icons.h"
#include "ui/elements/reader_text.h"

namespace corvane::ui {

QPushButton* makeUpdateControl(const UpdateControl& control, const UpdateAct& act, QWidget* parent) {
    const Palette& p = corvane::palette();
    QPushButton* button = nullptr;
    if (control.label.isEmpty()) {
        button = makeButton(ButtonKind::Text, QString(), control.key, parent,
                            QIcon(lineIconPixmap(LineIcon::Close, p.muted, 18, parent->devicePixelRatioF())));
        setReaderName(*button, QStringLiteral("Dismiss"));
        button->setToolTip(QStringLiteral("Dismiss"));
    } else {
        QIcon icon;
        if (control.filled && control.action == UpdateAction::now) {
            icon = QIcon(lineIconPixmap(LineIcon::Retry, p.onAccent, 18, parent->devicePixelRatioF()));
        } else if (control.filled && control.action == UpdateAction::download) {
            icon = QIcon(lineIconPixmap(LineIcon::Download, p.onAccent, 18, parent->devicePixelRatioF()));
        }
        button = makeButton(control.filled ? ButtonKind::Filled : ButtonKind::Text, control.label,
                            control.key, parent, icon);
        button->setToolTip(control.tooltip);
    }
    button->setEnabled(control.enabled);
    const UpdateAction action = control.action;
    QObject::connect(button, &QPushButton::clicked, button, [act, action] { act(action); });
    return button;
}

void retireControl(QWidget* control) {
    control->hide();
    control->setObjectName(QString());
    control->setParent(nullptr);
    control->deleteLater();
}

QString controlsSignature(const std::vector<UpdateControl>& controls,
                          const std::optional<UpdateControl>& dismiss) {
    QString signature;
    for (const auto& control : controls) {
        signature += control.key + u'|' + control.label + u'|' + QString::number(control.enabled) + u'|' +
                     control.tooltip + u'\n';
    }
    if (dismiss) {
        signature += dismiss->key + u'|' + dismiss->label;
    }
    return signature;
}

}  // namespace corvane::ui
