#pragma once
// The four destinations Home, Devices, History and Settings: a rail at the left of a wide window,
// a bar at the bottom of a narrow one. Home carries a badge while a session's chat or file offer
// waits on another page.
#include <QWidget>

class QBoxLayout;
class QButtonGroup;
class QLabel;
class QSpacerItem;
class QToolButton;

namespace corvane::ui {

class Navigation : public QWidget {
    Q_OBJECT
public:
    explicit Navigation(QWidget* parent = nullptr);
    void setWide(bool wide);
    bool wide() const { return wide_; }
    void setPage(int page);
    // Badge: `label` shown on Home, `spoken` the unread text screen readers hear; empty hides it.
    void setBadge(const QString& label, const QString& spoken);
    void retranslate();

signals:
    void pageChosen(int page);

private:
    // Only the chosen destination stands in the Tab chain.
    void keepTabOnChoice();

    QBoxLayout* layout_;
    QButtonGroup* group_;
    QList<QToolButton*> buttons_;
    QSpacerItem* end_;
    QLabel* badge_;
    QString spoken_;
    bool wide_ = true;
    bool pressedCurrent_ = false;
};

}  // namespace corvane::ui
