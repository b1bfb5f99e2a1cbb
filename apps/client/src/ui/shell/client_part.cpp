#include "ui/shell/client_part.h"

#include <QVBoxLayout>

namespace corvane::ui {

ClientPart::ClientPart(Make make, DeskClient& client, QWidget* parent)
    : QWidget(parent), make_(std::move(make)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setClient(client);
}

void ClientPart::setClient(DeskClient& client) {
    if (client_ == &client && part_ != nullptr) {
        return;
    }
    client_ = &client;
    // Gone at once: nobody finds the previous client's part in the window any more.
    delete part_;
    part_ = make_(client, this);
    layout()->addWidget(part_);
}

}  // namespace corvane::ui
