#pragma once
// A key's fingerprint as a person compares it with another screen: selectable, in a monospace
// face, 18 point bold. Its lines break only between its groups, so a narrow dialog shows it whole
// on two or more lines; screen readers hear the fingerprint itself, and a copy holds it as written.
#include <QLabel>

namespace corvane::ui {

// The fingerprint with a break opportunity after each group's "-": line breaking would not break
// before a digit there, and so kept most fingerprints on one line however narrow their room.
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
