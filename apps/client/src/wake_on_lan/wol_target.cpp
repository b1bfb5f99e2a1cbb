#include "wake_on_lan/wol_target.h"

#include <algorithm>

#include "wake_on_lan/mac_address.h"

namespace corvane::wol {

using Json = nlohmann::ordered_json;

namespace {

constexpr int kMaxMacs = 4;
constexpr int kMaxWakeIdLength = 128;

bool linkLocal(const Ipv4Net& network) {
    return (network.address & 0xFFFF0000u) == 0xA9FE0000u;  // 169.254.0.0/16
}

QStringList macTextsOf(const WolAdapter& adapter) {
    return QStringList{adapter.mac} + adapter.otherMacs;
}

}  // namespace

Json WolTarget::toJson() const {
    Json list = Json::array();
    for (const QString& mac : macs) {
        list.push_back(mac.toStdString());
    }
    return Json{{"macs", list}, {"network", network.text().toStdString()}};
}

std::optional<WolTarget> pickWolTarget(const QList<WolAdapter>& adapters) {
    QList<WolAdapter> candidates;
    for (const WolAdapter& adapter : adapters) {
        const QStringList macs = macTextsOf(adapter);
        if (adapter.network && adapter.network->wakeable() &&
            std::any_of(macs.begin(), macs.end(), usableMacText)) {
            candidates.append(adapter);
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const WolAdapter& a, const WolAdapter& b) {
        if (a.metric != b.metric) {
            return a.metric < b.metric;
        }
        return !linkLocal(*a.network) && linkLocal(*b.network);
    });
    if (candidates.isEmpty()) {
        return std::nullopt;
    }
    WolTarget target{{}, *candidates.front().network};
    for (const WolAdapter& adapter : candidates) {
        if (*adapter.network != target.network) {
            continue;
        }
        for (const QString& text : macTextsOf(adapter)) {
            const auto mac = parseMac(text);
            if (target.macs.size() < kMaxMacs && mac && usableMac(*mac) &&
                !target.macs.contains(formatMac(*mac))) {
                target.macs.append(formatMac(*mac));
            }
        }
    }
    if (target.macs.isEmpty()) {
        return std::nullopt;
    }
    return target;
}

std::optional<WakePush> parseWakePush(const Json& message) {
    if (!message.is_object()) {
        return std::nullopt;
    }
    const auto wakeId = message.find("wakeId");
    if (wakeId == message.end() || !wakeId->is_string()) {
        return std::nullopt;
    }
    const std::string& id = wakeId->get_ref<const std::string&>();
    if (id.empty() || id.size() > kMaxWakeIdLength ||
        !std::all_of(id.begin(), id.end(), [](char c) { return c >= 0x21 && c <= 0x7E; })) {
        return std::nullopt;
    }
    const auto macs = message.find("macs");
    if (macs == message.end() || !macs->is_array() || macs->empty() || macs->size() > kMaxMacs) {
        return std::nullopt;
    }
    WakePush push;
    for (const Json& entry : *macs) {
        const auto mac =
            entry.is_string() ? parseMac(QString::fromStdString(entry.get<std::string>())) : std::nullopt;
        if (!mac || !usableMac(*mac)) {
            return std::nullopt;
        }
        push.macs.append(*mac);
    }
    const auto network = message.find("network");
    const auto parsed = network != message.end() && network->is_string()
                            ? Ipv4Net::parse(QString::fromStdString(network->get<std::string>()))
                            : std::nullopt;
    if (!parsed || !parsed->wakeable()) {
        return std::nullopt;
    }
    push.network = *parsed;
    push.wakeId = QString::fromStdString(id);
    return push;
}

}  // namespace corvane::wol
