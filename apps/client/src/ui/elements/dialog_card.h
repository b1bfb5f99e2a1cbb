#pragma once
// The one frame every dialog of the application wears: a card of the application's own (panel
// colour, rounded corners, a thin border, roomy margins) with no window frame around it, a scrim
// that dims the window behind it while it is open, and a size that follows its content. Cancelled
// (its cancel button, Escape, its close button or the shell closing it without an answer), it gives
// the focus back to the control that opened it, or, when that control is gone, to a named control
// nearest to where it was.
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <optional>
#include <vector>

class QDialog;
class QLabel;
class QWidget;
class QWindow;

namespace corvane::ui {

inline constexpr int kDialogRadius = 16;
inline constexpr int kDialogMargin = 24;
inline constexpr int kDialogTitlePixels = 22;

// Where a card of that size opens: centred over its window (the whole room without one), moved
// inside room (the screen's available area) where it would stand out of it.
QPoint cardPlace(const QSize& card, const std::optional<QRect>& window, const QRect& room);

// A dialog's title line: bold, larger than anything else in the card, wrapped.
QLabel* dialogTitle(const QString& title, QWidget* dialog);

// The card's outline for a dialog of that size: the region a window of it keeps.
QRegion dialogCardShape(const QSize& size);

// The height the dialog's content needs at its width, within room (the screen's height).
int dialogCardHeight(const QDialog& dialog, int room);

class DialogCard : public QObject {
    Q_OBJECT
public:
    // Dresses the dialog; the card lives as long as the dialog. Its layout, when it has one by the
    // time it is shown, gets the card's margins.
    explicit DialogCard(QDialog& dialog);

    // The scrim over the window behind, while the dialog is open; none otherwise.
    QWidget* scrim() const { return scrim_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void shown();
    void hidden();
    void giveFocusBack();
    void fitToContent();
    // Centred over the window it belongs to, within the room there is.
    QPoint placeOverWindowFor() const;
    void placeOverWindow();
    void keepWindowWhereDrawn();
    void paintEdge();

    QDialog& dialog_;
    QPointer<QWidget> scrim_;
    QPointer<QWindow> watchedWindow_;
    // What opened the dialog, and the widgets around it from the nearest out, for when it is gone.
    QPointer<QWidget> opener_;
    std::vector<QPointer<QWidget>> openerAreas_;
    // Times the card was placed again since it opened because the window system had it elsewhere.
    int placedAgain_ = 0;
    bool settled_ = false;  // seen where it was placed since it opened
};

// Dresses a dialog as a card; returns it for chaining.
QDialog& frameAsCard(QDialog& dialog);

}  // namespace corvane::ui
