#pragma once
// The desk client as online visibility sees it.
#include <QPointer>

#include "desk/desk_client.h"
#include "presence/presence_sync.h"

namespace corvane {

class DeskPresenceLink final : public PresenceLink {
public:
    explicit DeskPresenceLink(DeskClient& client) : client_(&client) {}

    QString deviceId() const override;
    bool online() const override;
    QCoro::Task<Json> presence(std::optional<bool> visible) override;

private:
    QPointer<DeskClient> client_;
};

}  // namespace corvane
