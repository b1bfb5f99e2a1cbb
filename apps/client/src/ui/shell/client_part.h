#pragma once
// A place in the frame for a part made for one client (the session banner): the part is made anew
// whenever another client comes on screen, so nothing of the previous client stays in it.
#include <QPointer>
#include <QWidget>
#include <functional>

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class ClientPart : public QWidget {
    Q_OBJECT
public:
    using Make = std::function<QWidget*(DeskClient& client, QWidget* parent)>;
    ClientPart(Make make, DeskClient& client, QWidget* parent = nullptr);

    // Makes the part for that client unless it is made for it already.
    void setClient(DeskClient& client);
    QWidget* part() const { return part_; }

private:
    Make make_;
    QPointer<DeskClient> client_;
    QWidget* part_ = nullptr;
};

}  // namespace corvane::ui
