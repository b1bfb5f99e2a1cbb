#pragma once
// One choice out of a row of segments, worked as a person expects: a click, Space, a screen
// reader's press or toggle action, or the arrow keys (Home and End too) move the choice. Only the
// chosen segment stands in the Tab chain, so the focus ring never rests on a segment that is not
// the chosen one.
#include <QObject>
#include <QtGlobal>

class QAbstractButton;
class QButtonGroup;

namespace corvane::ui {

// The segment a key leads to from `current` among `count`: the arrows step and stop at the ends,
// Home and End go to them; -1 for any other key.
int segmentAfterKey(int current, int count, int key);

class SegmentChoice : public QObject {
    Q_OBJECT
public:
    explicit SegmentChoice(QObject* parent = nullptr);

    // The next segment, in order; it becomes checkable.
    void add(QAbstractButton* segment);
    // Shows that segment as chosen without telling anyone, as when the choice changed elsewhere.
    void show(int index);

signals:
    // A person chose another segment.
    void chosen(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The chosen segment alone takes focus from the keyboard; a focused other one hands it over.
    void keepFocusOnChoice();

    QButtonGroup* group_;
    bool quiet_ = false;
};

}  // namespace corvane::ui
