// The service's lists of this desk: address book, session history and missed requests.
#include "corvane/json/strict.h"
#include "service/desk_client.h"

namespace corvane {

namespace {

// The service answers a list directly or inside one of the named members.
Json listOf(const Json& answer, std::initializer_list<const char*> members) {
    if (answer.is_array()) {
        return answer;
    }
    for (const char* member : members) {
        const Json* list = json::member(answer, member);
        if (list != nullptr && list->is_array()) {
            return *list;
        }
    }
    return Json::array();
}

}  // namespace

QCoro::Task<> DeskClient::refresh() {
    QPointer<DeskClient> guard(this);
    ++lists_.refreshCount;
    const int count = lists_.refreshCount;
    const Json book = co_await api("GET", QStringLiteral("/v1/address-book"));
    const Json sessions = co_await api("GET", QStringLiteral("/v1/sessions"));
    if (!guard) {
        co_return;
    }
    lists_.addressBook = listOf(book, {"entries", "devices"});
    lists_.history = listOf(sessions, {"sessions"});
    lists_.addressBookLoadedAt = now();
    refusalsFromHistory();
    Q_UNUSED(count);
    confirmForwardedEnds(lists_.history);
    emit changed();
}

void DeskClient::parseMissed(const Json& value) {
    Json kept = Json::array();
    if (value.is_array()) {
        const std::size_t skip = value.size() > 20 ? value.size() - 20 : 0;
        for (std::size_t i = skip; i < value.size(); ++i) {
            if (value[i].is_object() && json::text(value[i], "at", 64)) {
                kept.push_back(value[i]);
            }
        }
    }
    lists_.missed = kept;
}

}  // namespace corvane
