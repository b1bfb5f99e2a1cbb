#pragma once
// A key's fingerprint as a person compares it with another screen: selectable, in a monospace
// face, 18 point bold. It is set in lines of four groups, so the two desks that compare it break it
// at the same group; screen readers hear the fingerprint itself, and a copy holds it as written.
#include <QLabel>

namespace corvane::ui {

// The fingerprint with a line break after every fourth group's "-" and a break opportunity after
// each other "-" (line breaking would not break before a digit there), used only where a line of
// four groups does not fit.
QString breakableFingerprint(const QString& fingerprint);

// The text without the break opportunities breakableFingerprint added.
QString withoutBreaks(QString text);

class FingerprintText : public QLabel {
    Q_OBJECT
public:
    // key: the element key tests and screen readers find the text by.
    FingerprintText(const QString& fingerprint, const QString& key, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void copy();

    QString fingerprint_;
};

}  // namespace corvane::ui
