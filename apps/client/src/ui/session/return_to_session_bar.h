#pragma once
// The bar on the other pages while a session goes on: who it is with, where it is, what is unread,
// and a way back to it.
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class ReturnToSessionBar : public QWidget {
    Q_OBJECT
public:
    explicit ReturnToSessionBar(DeskClient& client, QWidget* parent = nullptr);
    void setClient(DeskClient& client);
    void refresh();

signals:
    // "Return to session": the shell selects Home.
    void returnRequested();

private:
    QPointer<DeskClient> client_;
    QMetaObject::Connection clientLink_;
    QLabel* text_ = nullptr;
    QPushButton* back_ = nullptr;
};

}  // namespace corvane::ui
