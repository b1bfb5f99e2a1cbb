#pragma once
// The main window's content: the product name and the page navigation.
#include <QWidget>

class QLabel;
class QPushButton;

namespace corvane {

class DeskClient;

class DeskShell : public QWidget {
    Q_OBJECT
public:
    explicit DeskShell(bool background, QWidget* parent = nullptr);
    // Shows the hub's connection line and this desk's ID, following its changes.
    void setHub(DeskClient* hub);
    bool background() const { return background_; }
    // Rereads texts and colours after a change of language, theme or zone.
    void rebuild();

private:
    bool background_;
    DeskClient* hub_ = nullptr;
    QLabel* title_;
    QLabel* status_;
    QLabel* deskId_;
    QList<QPushButton*> pages_;
};

}  // namespace corvane
