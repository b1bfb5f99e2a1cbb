#include "ui/elements/countdown_text.h"

#include <QEvent>

namespace corvane::ui {

CountdownText::CountdownText(const QString& key, QDateTime deadline, Format format, QWidget* parent,
                             Clock now, int lines, QString expiredText)
    : QLabel(parent),
      deadline_(std::move(deadline)),
      format_(std::move(format)),
      now_(std::move(now)),
      lines_(lines),
      expiredText_(std::move(expiredText)) {
    setObjectName(key);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWordWrap(lines_ > 1);
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &CountdownText::tick);
    timer_.start();
    reserveLines();
    show();
}

void CountdownText::setDeadline(const QDateTime& deadline) {
    deadline_ = deadline;
    if (!timer_.isActive() && deadline_ > now_()) {
        timer_.start();
    }
    show();
}

void CountdownText::setFormat(Format format) {
    format_ = std::move(format);
    show();
}

void CountdownText::tick() {
    if (deadline_ <= now_()) {
        timer_.stop();
    }
    show();
}

void CountdownText::show() {
    const auto remaining = std::chrono::milliseconds(now_().msecsTo(deadline_));
    setText(remaining.count() <= 0 ? expiredText_ : format_(remaining));
}

void CountdownText::reserveLines() {
    if (lines_ > 1) {
        setMinimumHeight(fontMetrics().height() * lines_);
    }
}

void CountdownText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        reserveLines();
    }
    QLabel::changeEvent(event);
}

}  // namespace corvane::ui
