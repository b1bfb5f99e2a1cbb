#pragma once
// The full-width strip the update and announcement banners share: an icon, the text, the action
// controls and the dismiss control, and optional lines below. The controls move to a second,
// right-aligned line when the strip is too narrow for them.
#include <QFrame>
#include <QList>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace corvane::ui {

class BannerStrip : public QFrame {
    Q_OBJECT
public:
    BannerStrip(const QString& textKey, QWidget* parent = nullptr);

    void setColours(const QColor& background, const QColor& border);
    void setIcon(const QPixmap& icon);
    QLabel* text() const { return text_; }
    // Replaces the controls; the dismiss control (may be null) goes last.
    void setControls(const QList<QPushButton*>& actions, QPushButton* dismiss);
    // The lines under the strip's first row.
    QVBoxLayout* extra() const { return extra_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QLabel* icon_;
    QLabel* text_;
    QHBoxLayout* row_;
    QHBoxLayout* secondRow_;
    QVBoxLayout* extra_;
    QList<QPushButton*> actions_;
    QPushButton* dismiss_ = nullptr;
};

}  // namespace corvane::ui
