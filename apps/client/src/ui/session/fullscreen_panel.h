#pragma once
// The session panel that drops down under the full-screen handle: "Chat & files",
// "Ctrl+Alt+Del", "Keyboard", "Exit fullscreen" and "End session", and under them the toolbar's
// notice or a hint about leaving full screen.
#include <QFrame>
#include <functional>

class QLabel;
class QPushButton;

namespace corvane::ui {

class FullscreenPanel : public QFrame {
    Q_OBJECT
public:
    explicit FullscreenPanel(QWidget* parent = nullptr);

    // control: keyboard and mouse are allowed. chatName: the chat button's name with what waits.
    void show(bool control, const QString& chatName, const QString& notice, const QString& noticeAction);

    // The width that holds every button in one row.
    int oneRowWidth() const;

signals:
    void chatRequested();
    void ctrlAltDelRequested();
    void keyboardRequested();
    void exitRequested();
    void endRequested();
    void noticeActionRequested();
    void entered();
    void left();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPushButton* chat_;
    QPushButton* ctrlAltDel_;
    QPushButton* keyboard_;
    QPushButton* exit_;
    QLabel* status_;
    QPushButton* noticeLink_;
};

}  // namespace corvane::ui
