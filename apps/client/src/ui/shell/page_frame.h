#pragma once
// The frame around every page: a scrolling area keyed "page:<title>" with a centred column at
// most 1080 px wide, the page's heading and its subtitle, then the page's own content.
#include <QScrollArea>

class QLabel;
class QVBoxLayout;

namespace corvane::ui {

class PageFrame : public QScrollArea {
    Q_OBJECT
public:
    // title and subtitle are the English texts; they show through the language table.
    PageFrame(const QString& title, const QString& subtitle, QWidget* parent = nullptr);
    QVBoxLayout* content() const { return content_; }
    void retranslate();

private:
    QString title_;
    QString subtitle_;
    QLabel* heading_;
    QLabel* subheading_;
    QVBoxLayout* content_;
};

}  // namespace corvane::ui
