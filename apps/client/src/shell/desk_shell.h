#pragma once
// The main window's content: the product name and the page navigation.
#include <QWidget>

class QLabel;
class QPushButton;

namespace corvane {

class DeskShell : public QWidget {
    Q_OBJECT
public:
    explicit DeskShell(bool background, QWidget* parent = nullptr);
    bool background() const { return background_; }
    // Rereads texts and colours after a change of language, theme or zone.
    void rebuild();

private:
    bool background_;
    QLabel* title_;
    QList<QPushButton*> pages_;
};

}  // namespace corvane
