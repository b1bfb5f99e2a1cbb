#pragma once
// A text that counts down to a deadline: it shows the remaining time as its format writes it, once
// a second while the deadline lies ahead, and the expired text afterwards.
#include <QDateTime>
#include <QLabel>
#include <QTimer>
#include <chrono>
#include <functional>

namespace corvane::ui {

class CountdownText : public QLabel {
    Q_OBJECT
public:
    using Format = std::function<QString(std::chrono::milliseconds)>;
    using Clock = std::function<QDateTime()>;

    // key: the object name tests find the text by; lines: the number of lines whose height the
    // text keeps, so the layout does not jump between a one- and a two-line text.
    CountdownText(const QString& key, QDateTime deadline, Format format, QWidget* parent = nullptr,
                  Clock now = &QDateTime::currentDateTime, int lines = 1, QString expiredText = {});

    // A later deadline shows at the next tick; a deadline in the future after the countdown
    // stopped starts it again.
    void setDeadline(const QDateTime& deadline);
    void setFormat(Format format);
    QDateTime deadline() const { return deadline_; }
    bool ticking() const { return timer_.isActive(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void tick();
    void show();
    void reserveLines();

    QDateTime deadline_;
    Format format_;
    Clock now_;
    int lines_;
    QString expiredText_;
    QTimer timer_;
};

}  // namespace corvane::ui
