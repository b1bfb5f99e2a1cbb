#include "ui/session/remote_surface.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextEdit>
#include <QTimer>
#include <cmath>

#include "desk/desk_client.h"
#include "input/qt_key_event.h"
#include "rtc/video_renderer.h"
#include "theme/palette.h"
#include "ui/elements/keyboard_back_chord.h"
#include "ui/elements/reader_text.h"
#include "ui/session/session_texts.h"
#include "ui/session/surface_geometry.h"
#include "ui/session/surface_input.h"
#include "ui/session/video_view.h"

namespace corvane::ui {
namespace {

// Thumbs drawn over the black picture, the same in both palettes.
QString scrollbarStyle() {
    return QStringLiteral(
               "QScrollBar:vertical { width: %1px; background: black; margin: 0; }"
               "QScrollBar:horizontal { height: %1px; background: black; margin: 0; }"
               "QScrollBar::handle { background: rgba(235, 231, 217, 0.3); border-radius: 4px; min-width: "
               "24px;"
               " min-height: 24px; margin: 3px; }"
               "QScrollBar::handle:hover { background: rgba(235, 231, 217, 0.65); }"
               "QScrollBar::handle:pressed { background: rgba(235, 231, 217, 0.75); }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
        .arg(kScrollStrip);
}

QLabel* statusText(const QString& key, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(key);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // Drawn on the black view in either theme.
    label->setStyleSheet(QStringLiteral("background: black; color: %1;").arg(darkPalette().textColor.name()));
    return label;
}

bool editingText(QWidget* focus) {
    if (focus == nullptr) {
        return false;
    }
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        return !line->isReadOnly();
    }
    if (auto* text = qobject_cast<QTextEdit*>(focus)) {
        return !text->isReadOnly();
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        return !plain->isReadOnly();
    }
    return qobject_cast<QAbstractSpinBox*>(focus) != nullptr;
}

qint64 pointerOf(const QMouseEvent& event) {
    return event.pointingDevice() != nullptr ? event.pointingDevice()->systemId() : 0;
}

bool fromMouse(const QMouseEvent& event) {
    return event.pointingDevice() == nullptr ||
           event.pointingDevice()->type() == QInputDevice::DeviceType::Mouse;
}

}  // namespace

RemoteSurface::RemoteSurface(DeskClient& client, QWidget* parent)
    : RemoteSurface(surfacePortOf(client), parent) {
    connect(&client, &DeskClient::changed, this, &RemoteSurface::refresh);
    if (rtc::VideoRenderer* renderer = client.videoRenderer()) {
        connect(renderer, &rtc::VideoRenderer::frameChanged, this, &RemoteSurface::frameArrived);
        connect(renderer, &rtc::VideoRenderer::attachedChanged, this, &RemoteSurface::refresh);
    }
}

RemoteSurface::RemoteSurface(RemoteSurfacePort port, QWidget* parent)
    : QWidget(parent), port_(std::move(port)) {
    build();
    refresh();
}

RemoteSurface::~RemoteSurface() {
    send(releaseAll());
}

void RemoteSurface::build() {
    setObjectName(QStringLiteral("remote-surface"));
    setReaderName(*this, QStringLiteral("Remote screen"));
    setFocusPolicy(Qt::StrongFocus);
    // Dead keys must arrive raw: the translator composes them itself.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    authStatus_ = statusText(QStringLiteral("remote-auth-status"), this);
    waiting_ = statusText(QStringLiteral("remote-waiting"), this);
    waiting_->setText(QStringLiteral("Waiting for remote screen…"));

    view_ = new VideoView(port_);
    view_->installEventFilter(this);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("remote-actual-scrollbars"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->viewport()->setFocusPolicy(Qt::NoFocus);
    scroll_->setPalette(black);
    scroll_->viewport()->setPalette(black);
    scroll_->viewport()->setAutoFillBackground(true);
    for (QScrollBar* bar : {scroll_->horizontalScrollBar(), scroll_->verticalScrollBar()}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setStyleSheet(scrollbarStyle());
        bar->installEventFilter(this);
    }
    scroll_->setWidget(view_);

    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(authStatus_);
    stack_->addWidget(waiting_);
    stack_->addWidget(scroll_);
}

void RemoteSurface::setActualSize(bool on) {
    if (actualSize_ != on) {
        actualSize_ = on;
        relayout();
    }
}

void RemoteSurface::setFullscreen(bool on) {
    fullscreen_ = on;
}

void RemoteSurface::refresh() {
    if (port_.awaitingAuth()) {
        authStatus_->setText(remoteAuthText(port_.authStatus ? port_.authStatus() : QString()));
        stack_->setCurrentWidget(authStatus_);
    } else if (!port_.streamAttached()) {
        stack_->setCurrentWidget(waiting_);
    } else {
        stack_->setCurrentWidget(scroll_);
    }
    relayout();
}

void RemoteSurface::frameArrived() {
    if (port_.latestFrame().size() != shownVideo_) {
        relayout();
    }
    view_->update();
}

void RemoteSurface::relayout() {
    const QImage frame = port_.latestFrame();
    shownVideo_ = frame.size();
    largestVideo_ = grownLargest(largestVideo_, QSizeF(shownVideo_));
    const SurfaceLayout layout = surfaceLayout(SurfaceInput{
        .actualSizeChosen = actualSize_,
        .video = QSizeF(shownVideo_),
        .largest = largestVideo_,
        .signedIn = !port_.awaitingAuth(),
        .streamAttached = port_.streamAttached(),
        .pixelRatio = devicePixelRatioF(),
        .allowed = QSizeF(size()),
    });
    if (layout.actualSize) {
        scroll_->setWidgetResizable(false);
        view_->setFixedSize(static_cast<int>(std::ceil(layout.view.width())),
                            static_cast<int>(std::ceil(layout.view.height())));
        scroll_->setHorizontalScrollBarPolicy(layout.horizontalOverflow ? Qt::ScrollBarAlwaysOn
                                                                        : Qt::ScrollBarAsNeeded);
        scroll_->setVerticalScrollBarPolicy(layout.verticalOverflow ? Qt::ScrollBarAlwaysOn
                                                                    : Qt::ScrollBarAsNeeded);
    } else {
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view_->setMinimumSize(0, 0);
        view_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        scroll_->setWidgetResizable(true);
    }
}

void RemoteSurface::focusIfFree() {
    if (hasFocus() || !port_.sessionLive() || !isVisible()) {
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != window()) {
        return;
    }
    if (editingText(QApplication::focusWidget())) {
        return;
    }
    setFocus(Qt::OtherFocusReason);
}

void RemoteSurface::send(const json::Json& event) {
    port_.sendInput(event);
}

// ---- keys ---------------------------------------------------------------------------------------

bool RemoteSurface::wantsKey(const QKeyEvent& event) const {
    const int key = event.key();
    if (key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Shift) {
        return true;  // may complete the keyboard-back chord
    }
    if (fullscreen_ && (key == Qt::Key_Escape || key == Qt::Key_F11)) {
        return true;
    }
    return swallowedKeys_.contains(keyEventInfo(event).physicalKey) || port_.canControl();
}

bool RemoteSurface::event(QEvent* event) {
    // While keys go to the host, the window's shortcuts do not take them first.
    if (event->type() == QEvent::ShortcutOverride && wantsKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool RemoteSurface::focusNextPrevChild(bool) {
    return false;
}

void RemoteSurface::keyPressEvent(QKeyEvent* event) {
    key(event);
}

void RemoteSurface::keyReleaseEvent(QKeyEvent* event) {
    key(event);
}

void RemoteSurface::key(QKeyEvent* event) {
    if (keyboardBackChord(*event)) {
        translator_.reset();
        send(releaseAll());
        event->accept();
        emit keyboardBack();
        return;
    }
    const KeyEventInfo info = keyEventInfo(*event);
    if (fullscreen_ && leavesFullscreen(*event)) {
        swallowedKeys_.insert(info.physicalKey);
        event->accept();
        emit leaveFullscreen();
        return;
    }
    if (swallowedKeys_.contains(info.physicalKey)) {
        if (info.action == KeyAction::Up) {
            swallowedKeys_.erase(info.physicalKey);
        }
        event->accept();
        return;
    }
    if (!port_.canControl()) {
        event->ignore();
        return;
    }
    for (const json::Json& message : translator_.translate(info)) {
        send(message);
    }
    event->accept();
}

void RemoteSurface::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    emit keyboardChanged(true);
}

void RemoteSurface::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    translator_.reset();
    send(releaseAll());
    emit keyboardChanged(false);
}

// ---- pointer ------------------------------------------------------------------------------------

bool RemoteSurface::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_) {
        // A press on a scrollbar strip takes the focus and scrolls; the host never sees it.
        if (event->type() == QEvent::MouseButtonPress) {
            setFocus(Qt::MouseFocusReason);
        }
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            pointerPress(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseMove:
            pointerMove(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease:
            pointerRelease(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::Wheel:
            return wheelTurned(static_cast<QWheelEvent*>(event));
        default:
            return false;
    }
}

std::optional<QPointF> RemoteSurface::pictureAt(QPointF local) const {
    const QSize video = port_.latestFrame().size();
    return videoPoint(local.x(), local.y(), view_->width(), view_->height(), video.width(), video.height());
}

void RemoteSurface::pointerPress(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    const qint64 pointer = pointerOf(*event);
    if (downPointers_.contains(pointer)) {
        pointerMove(event);  // another button of a pointer that is already down
        return;
    }
    downPointers_.insert(pointer);
    const std::optional<int> button = remoteButton(fromMouse(*event), event->buttons());
    if (!button) {
        return;
    }
    pressedButtons_[pointer] = *button;
    if (const auto point = pictureAt(event->position())) {
        send(ui::pointerMove(*point));
        send(ui::pointerDown(*point, *button));
    }
}

void RemoteSurface::pointerMove(QMouseEvent* event) {
    const auto point = pictureAt(event->position());
    if (point) {
        send(ui::pointerMove(*point));
    }
    if (event->buttons() == Qt::NoButton && !hasFocus() && port_.canControl()) {
        focusIfFree();
    }
}

void RemoteSurface::pointerRelease(QMouseEvent* event) {
    if (event->buttons() != Qt::NoButton) {
        pointerMove(event);  // one of several held buttons let go: the pointer is still down
        return;
    }
    const qint64 pointer = pointerOf(*event);
    downPointers_.erase(pointer);
    const auto pressed = pressedButtons_.find(pointer);
    if (pressed == pressedButtons_.end()) {
        return;
    }
    const int button = pressed->second;
    pressedButtons_.erase(pressed);
    send(ui::pointerUp(button, pictureAt(event->position())));
}

bool RemoteSurface::wheelTurned(QWheelEvent* event) {
    if (!port_.canControl() || !pictureAt(event->position())) {
        return false;  // not claimed: in actual size the view scrolls
    }
    send(ui::wheel(wheelDelta(event->pixelDelta(), event->angleDelta())));
    event->accept();
    return true;
}

// ---- layout -------------------------------------------------------------------------------------

void RemoteSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void RemoteSurface::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        QTimer::singleShot(0, this, &RemoteSurface::focusIfFree);
    }
}

}  // namespace corvane::ui
