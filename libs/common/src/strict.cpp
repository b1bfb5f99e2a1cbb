#include "corvane/json/strict.h"

namespace corvane::json {

std::optional<Json> parse(std::string_view text, std::size_t maxBytes) {
    if (text.size() > maxBytes) {
        return std::nullopt;
    }
    Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

const Json* member(const Json& value, std::string_view key) {
    if (!value.is_object()) {
        return nullptr;
    }
    auto it = value.find(key);
    return it == value.end() ? nullptr : &*it;
}

std::optional<std::int64_t> integer(const Json& object, std::string_view key) {
    const Json* v = member(object, key);
    if (v == nullptr) {
        return std::nullopt;
    }
    if (v->is_number_integer() && !v->is_number_unsigned()) {
        return v->get<std::int64_t>();
    }
    if (v->is_number_unsigned()) {
        auto u = v->get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(INT64_MAX)) {
            return static_cast<std::int64_t>(u);
        }
    }
    return std::nullopt;
}

std::optional<double> number(const Json& object, std::string_view key) {
    const Json* v = member(object, key);
    if (v == nullptr || !v->is_number()) {
        return std::nullopt;
    }
    return v->get<double>();
}

std::optional<bool> boolean(const Json& object, std::string_view key) {
    const Json* v = member(object, key);
    if (v == nullptr || !v->is_boolean()) {
        return std::nullopt;
    }
    return v->get<bool>();
}

std::optional<std::string> text(const Json& object, std::string_view key, std::size_t maxUnits) {
    const Json* v = member(object, key);
    if (v == nullptr || !v->is_string()) {
        return std::nullopt;
    }
    const auto& s = v->get_ref<const std::string&>();
    if (utf16Length(s) > maxUnits) {
        return std::nullopt;
    }
    return s;
}

const Json* object(const Json& value, std::string_view key) {
    const Json* v = member(value, key);
    return v != nullptr && v->is_object() ? v : nullptr;
}

std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) == 0x80) {
            continue;  // continuation byte
        }
        units += (c >= 0xF0) ? 2 : 1;  // four-byte sequences are surrogate pairs in UTF-16
    }
    return units;
}

}  // namespace corvane::json
