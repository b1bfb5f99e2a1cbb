#include "ui/elements/dialog_card.h"

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "theme/palette.h"
#include "theme/text_role.h"
#include "ui/elements/dialog_opener.h"
#include "ui/elements/named_focus.h"

namespace corvane::ui {

namespace {

QPainterPath cardPath(const QRectF& rect) {
    QPainterPath path;
    path.addRoundedRect(rect, kDialogRadius, kDialogRadius);
    return path;
}

QColor scrimColour(const Palette& p) {
    return p.brightness == Brightness::Light ? QColor(0x1C, 0x1F, 0x1E, 0x66) : QColor(0, 0, 0, 0x99);
}

// Dims the window behind an open dialog, following that window's size.
class Scrim : public QWidget {
public:
    explicit Scrim(QWidget& window) : QWidget(&window) {
        setObjectName(QStringLiteral("dialog-scrim"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        window.installEventFilter(this);
        setGeometry(window.rect());
        raise();
        show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
        } else if (watched == parent() && event->type() == QEvent::ChildAdded) {
            // A sheet or snack put up after the dialog opened stays under the scrim.
            QTimer::singleShot(0, this, [this] { raise(); });
        }
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), scrimColour(corvane::palette()));
    }
};

QRect room(const QWidget& widget) {
    const QScreen* screen = widget.screen();
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 4096, 4096);
}

}  // namespace

QPoint cardPlace(const QSize& card, const std::optional<QRect>& window, const QRect& room) {
    QRect placed(QPoint(0, 0), card);
    placed.moveCenter(window.value_or(room).center());
    // Inside the room, its top-left corner first where the card is larger than the room.
    placed.moveRight(std::min(placed.right(), room.right()));
    placed.moveBottom(std::min(placed.bottom(), room.bottom()));
    placed.moveLeft(std::max(placed.left(), room.left()));
    placed.moveTop(std::max(placed.top(), room.top()));
    return placed.topLeft();
}

QLabel* dialogTitle(const QString& title, QWidget* dialog) {
    auto* heading = new QLabel(title, dialog);
    QFont font = heading->font();
    font.setBold(true);
    font.setPixelSize(kDialogTitlePixels);
    heading->setFont(font);
    heading->setWordWrap(true);
    setTextRole(*heading, TextRole::Text);
    return heading;
}

QRegion dialogCardShape(const QSize& size) {
    return QRegion(cardPath(QRectF(QPointF(0, 0), size)).toFillPolygon().toPolygon());
}

int dialogCardHeight(const QDialog& dialog, int room) {
    QLayout* layout = dialog.layout();
    int needed = dialog.sizeHint().height();
    if (layout != nullptr && layout->hasHeightForWidth()) {
        needed = layout->totalHeightForWidth(dialog.width());
    }
    const int least = dialog.minimumSizeHint().height();
    return std::clamp(needed, std::max(0, least), std::max(least, room));
}

DialogCard::DialogCard(QDialog& dialog) : QObject(&dialog), dialog_(dialog) {
    setObjectName(QStringLiteral("dialog-card"));
    dialog.setWindowFlag(Qt::FramelessWindowHint, true);
    dialog.installEventFilter(this);
}

bool DialogCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dialog_.windowHandle()) {
        // Looked at once the dialog has followed what the window learnt: a place the window manager
        // gives it reaches the window first, and the dialog moves with it.
        const QEvent::Type type = event->type();
        if (type == QEvent::Expose || type == QEvent::Resize || type == QEvent::Move) {
            QTimer::singleShot(0, this, &DialogCard::keepWindowWhereDrawn);
        }
        return false;
    }
    if (watched != &dialog_) {
        return false;
    }
    switch (event->type()) {
        case QEvent::Polish:
            if (QLayout* layout = dialog_.layout()) {
                layout->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
            }
            break;
        case QEvent::Show:
            shown();
            break;
        case QEvent::Hide:
            if (!event->spontaneous()) {
                hidden();
            }
            break;
        case QEvent::LayoutRequest:
            // Lines that appear or go while it is open: the card grows or shrinks with them once the
            // layout has taken them in.
            if (dialog_.isVisible()) {
                QTimer::singleShot(0, this, [this] {
                    if (dialog_.isVisible()) {
                        fitToContent();
                    }
                });
            }
            break;
        case QEvent::Resize:
            dialog_.setMask(dialogCardShape(dialog_.size()));
            break;
        case QEvent::Paint:
            paintEdge();
            break;
        default:
            break;
    }
    return false;
}

void DialogCard::shown() {
    settled_ = false;
    placedAgain_ = 0;
    if (QWindow* window = dialog_.windowHandle(); window != nullptr && window != watchedWindow_) {
        window->installEventFilter(this);
        watchedWindow_ = window;
    }
    fitToContent();
    placeOverWindow();
    QWidget* behind = dialog_.parentWidget() != nullptr ? dialog_.parentWidget()->window() : nullptr;
    if (behind != nullptr && scrim_ == nullptr) {
        scrim_ = new Scrim(*behind);
    }
    opener_ = behind != nullptr ? dialogOpener(*behind) : nullptr;
    openerAreas_.clear();
    for (QWidget* area = opener_ != nullptr ? opener_->parentWidget() : nullptr; area != nullptr;
         area = area->isWindow() ? nullptr : area->parentWidget()) {
        openerAreas_.emplace_back(area);
    }
    // Once the dialog has taken the focus it chose, if any: it opens on a control a person sees and
    // a reader names, not on the scroll area or filler that comes first.
    QTimer::singleShot(0, this, [this] {
        if (dialog_.isVisible()) {
            focusNamedControl(dialog_);
        }
    });
}

void DialogCard::hidden() {
    // Hidden at once, freed once the event loop is back: the hide comes in the middle of the event
    // that closed the dialog (a click, a key), which Qt may still be delivering along the window.
    if (scrim_ != nullptr) {
        scrim_->hide();
        scrim_->deleteLater();
        scrim_ = nullptr;
    }
    if (dialog_.result() == QDialog::Rejected) {
        giveFocusBack();
    }
    opener_ = nullptr;
    openerAreas_.clear();
}

void DialogCard::giveFocusBack() {
    // Its window takes the focus back once the dialog has gone, from where its own focus rests: set
    // now, the focus is there when the window is active again, whatever the window system's pace.
    if (opener_ != nullptr && namedControl(*opener_)) {
        opener_->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (const QPointer<QWidget>& area : openerAreas_) {
        if (area != nullptr && area->isVisible() && focusNamedControl(*area) != nullptr) {
            return;
        }
    }
}

void DialogCard::fitToContent() {
    const QRect screen = room(dialog_);
    const int width = std::min(std::max(dialog_.width(), dialog_.minimumSizeHint().width()), screen.width());
    const QRect before = dialog_.geometry();
    if (width != dialog_.width()) {
        dialog_.resize(width, dialog_.height());
    }
    const int height = dialogCardHeight(dialog_, screen.height());
    if (height == dialog_.height() && width == before.width()) {
        return;
    }
    dialog_.resize(width, height);
    if (dialog_.isVisible()) {
        // It stays centred where it stood.
        dialog_.move(before.center().x() - width / 2,
                     std::max(screen.top(), before.center().y() - height / 2));
    }
}

QPoint DialogCard::placeOverWindowFor() const {
    const QWidget* parent = dialog_.parentWidget();
    const QWidget* window = parent != nullptr ? parent->window() : nullptr;
    const std::optional<QRect> over =
        window != nullptr ? std::optional<QRect>(window->geometry()) : std::nullopt;
    return cardPlace(dialog_.size(), over, window != nullptr ? room(*window) : room(dialog_));
}

void DialogCard::placeOverWindow() {
    // Placed here, at its show, with the size it opens with: this also keeps QDialog from placing
    // it again from a size it no longer has.
    dialog_.move(placeOverWindowFor());
}

void DialogCard::keepWindowWhereDrawn() {
    // A window manager that frames the card as it maps it may leave Qt's record of the card at the
    // frame's first place, (0,0), while the card is drawn where it was placed: everything that asks
    // where it is (the accessibility bus, for magnifiers and readers) would be told the wrong place.
    // Until the card has been seen where it was placed, it is placed again (a few times at most, so
    // a manager that keeps it elsewhere is not fought), and the manager confirms where it stands.
    constexpr int kMostPlacedAgain = 3;
    QWindow* window = dialog_.windowHandle();
    if (!dialog_.isVisible() || window == nullptr) {
        return;
    }
    if (!settled_) {
        if (dialog_.pos() == placeOverWindowFor()) {
            settled_ = true;
        } else if (placedAgain_ < kMostPlacedAgain) {
            ++placedAgain_;
            placeOverWindow();
        }
    }
    if (window->position() != dialog_.pos()) {
        window->setPosition(dialog_.pos());
    }
}

void DialogCard::paintEdge() {
    const Palette& p = corvane::palette();
    QPainter painter(&dialog_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(dialog_.rect(), p.surfaceBorder);
    const QRectF outline = QRectF(dialog_.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(p.surfaceBorder, 1));
    painter.setBrush(p.surfacePanel);
    painter.drawPath(cardPath(outline));
}

QDialog& frameAsCard(QDialog& dialog) {
    if (dialog.findChild<DialogCard*>(QString(), Qt::FindDirectChildrenOnly) == nullptr) {
        new DialogCard(dialog);
    }
    return dialog;
}

}  // namespace corvane::ui
