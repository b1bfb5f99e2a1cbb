#pragma once
// Lays its widgets out left to right and wraps them onto further rows when the width runs out;
// each row is centred across, or starts at the left.
#include <QLayout>
#include <QList>

namespace corvane::ui {

class FlowRow : public QLayout {
public:
    // rows: Qt::AlignHCenter or Qt::AlignLeft.
    FlowRow(int spacing, int rowSpacing, QWidget* parent = nullptr, Qt::Alignment rows = Qt::AlignHCenter);
    ~FlowRow() override;

    // By default a flow row asks only for its widest item; asked to, it asks for the width of all
    // its items in one row, which a box layout then gives it before anything that stretches.
    void setOneRowHint(bool oneRow);

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays out into rect (or only measures) and answers the height used.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    int spacing_;
    int rowSpacing_;
    Qt::Alignment rows_;
    bool oneRowHint_ = false;
};

}  // namespace corvane::ui
