#pragma once
// A dialog's scrolling column: it scrolls up and down only. Its content takes the width it is
// given, so long texts wrap there, and the area asks its layout for at least the content's least
// width, so nothing is cut at the right either. Its height for a width is its content's at that
// width: a dialog sized to its content neither scrolls nor keeps an empty band.
#include <QScrollArea>

namespace corvane::ui {

class VerticalScrollArea : public QScrollArea {
public:
    // content: the column, shown on the dialog's own background.
    explicit VerticalScrollArea(QWidget* content, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
};

}  // namespace corvane::ui
