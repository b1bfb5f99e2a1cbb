// The session slot as the connection sees it: ending whatever session the client holds.
#include "service/desk_client.h"

namespace corvane {

QCoro::Task<> DeskClient::endSession(QString reason, bool remote) {
    Q_UNUSED(reason);
    Q_UNUSED(remote);
    session_.reset();
    emit changed();
    co_return;
}

}  // namespace corvane
