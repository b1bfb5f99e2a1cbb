#include "protocol/body_reader.h"

#include "protocol/capabilities.h"

namespace corvane::service {

namespace {
bool isTextWithin(const Json& value, std::size_t maxUnits) {
    if (!value.is_string()) {
        return false;
    }
    const auto units = corvane::json::utf16Length(value.get_ref<const std::string&>());
    return units >= 1 && units <= maxUnits;
}
}  // namespace

BodyReader::BodyReader(Json body) : body_(std::move(body)) {
    if (!body_.is_object()) {
        throw invalidField("body");
    }
}

const Json* BodyReader::present(const std::string& key) const {
    const Json* value = corvane::json::member(body_, key);
    return value == nullptr || value->is_null() ? nullptr : value;
}

bool BodyReader::has(const std::string& key) const {
    return present(key) != nullptr;
}

std::string BodyReader::text(const std::string& key, std::size_t maxUnits) const {
    auto value = optionalText(key, maxUnits);
    if (!value) {
        throw invalidField(key);
    }
    return *value;
}

std::optional<std::string> BodyReader::optionalText(const std::string& key, std::size_t maxUnits) const {
    const Json* value = present(key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!isTextWithin(*value, maxUnits)) {
        throw invalidField(key);
    }
    return value->get<std::string>();
}

bool BodyReader::boolean(const std::string& key) const {
    auto value = optionalBoolean(key);
    if (!value) {
        throw invalidField(key);
    }
    return *value;
}

std::optional<bool> BodyReader::optionalBoolean(const std::string& key) const {
    const Json* value = present(key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_boolean()) {
        throw invalidField(key);
    }
    return value->get<bool>();
}

std::vector<std::string> BodyReader::textList(const std::string& key, std::size_t maxCount,
                                              std::size_t maxUnits) const {
    const Json* value = present(key);
    if (value == nullptr || !value->is_array() || value->size() > maxCount) {
        throw invalidField(key);
    }
    std::vector<std::string> list;
    for (const auto& entry : *value) {
        if (!isTextWithin(entry, maxUnits)) {
            throw invalidField(key);
        }
        list.push_back(entry.get<std::string>());
    }
    return list;
}

std::vector<std::string> BodyReader::capabilityList(const std::string& key) const {
    std::vector<std::string> list = textList(key, kCapabilities.size(), 32);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!isCapability(list[i]) ||
            contains({list.begin(), list.begin() + static_cast<long>(i)}, list[i])) {
            throw invalidField(key);
        }
    }
    return list;
}

const Json& BodyReader::object(const std::string& key) const {
    const Json* value = present(key);
    if (value == nullptr || !value->is_object()) {
        throw invalidField(key);
    }
    return *value;
}

}  // namespace corvane::service
