#pragma once
// The four warnings a person reads before widening unattended access, each with a warning icon,
// and the "I understand" box under them. It holds no state of its own beyond the box.
#include <QWidget>

class QCheckBox;

namespace corvane::ui {

class ConsentLines : public QWidget {
    Q_OBJECT
public:
    explicit ConsentLines(QWidget* parent = nullptr);

    bool value() const;
    void setValue(bool understood);

signals:
    void changed(bool understood);

private:
    QCheckBox* understood_;
};

}  // namespace corvane::ui
