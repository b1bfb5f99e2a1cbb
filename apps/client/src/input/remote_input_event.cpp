#include "input/remote_input_event.h"

#include <cmath>

namespace corvane {
namespace {

constexpr double kMaxWheelDelta = 10000;

bool absent(const json::Json& object, const char* name) {
    const json::Json* value = json::member(object, name);
    return value == nullptr || value->is_null();
}

// A fraction of the picture: a finite number from 0 to 1.
bool fraction(const json::Json& value) {
    return value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() >= 0 &&
           value.get<double>() <= 1;
}

bool addPoint(const json::Json& value, json::Json& out, bool optional) {
    if (optional && absent(value, "x") && absent(value, "y")) {
        return true;
    }
    const json::Json* x = json::member(value, "x");
    const json::Json* y = json::member(value, "y");
    if (x == nullptr || y == nullptr || !fraction(*x) || !fraction(*y)) {
        return false;
    }
    out["x"] = *x;
    out["y"] = *y;
    return true;
}

bool addButton(const json::Json& value, json::Json& out) {
    const json::Json* button = json::member(value, "button");
    if (button == nullptr || !button->is_number_integer()) {
        return false;
    }
    const auto number = button->get<std::int64_t>();
    if (button->is_number_unsigned() ? button->get<std::uint64_t>() > 255 : (number < 0 || number > 255)) {
        return false;
    }
    out["button"] = *button;
    return true;
}

bool addDelta(const json::Json& value, const char* name, json::Json& out) {
    if (absent(value, name)) {
        out[name] = 0;
        return true;
    }
    const json::Json& delta = *json::member(value, name);
    if (!delta.is_number() || !std::isfinite(delta.get<double>()) ||
        std::fabs(delta.get<double>()) > kMaxWheelDelta) {
        return false;
    }
    out[name] = delta;
    return true;
}

bool addKeyText(const json::Json& value, const char* name, json::Json& out) {
    if (absent(value, name)) {
        out[name] = "";
        return true;
    }
    const json::Json& text = *json::member(value, name);
    if (!text.is_string() || text.get_ref<const std::string&>().size() > kMaxKeyTextBytes) {
        return false;
    }
    out[name] = text;
    return true;
}

}  // namespace

std::string eventKind(const json::Json& event) {
    const json::Json* kind = json::member(event, "kind");
    return kind != nullptr && kind->is_string() ? kind->get<std::string>() : std::string();
}

std::optional<json::Json> remoteInputEvent(const json::Json& value) {
    if (!value.is_object() ||
        value.dump(-1, ' ', false, json::Json::error_handler_t::replace).size() > kMaxEventBytes) {
        return std::nullopt;
    }
    const json::Json* kind = json::member(value, "kind");
    if (kind == nullptr || !kind->is_string()) {
        return std::nullopt;
    }
    const std::string& name = kind->get_ref<const std::string&>();
    json::Json out = json::Json::object();
    out["kind"] = name;
    bool valid = false;
    if (name == "pointer_move") {
        valid = addPoint(value, out, false);
    } else if (name == "pointer_down" || name == "pointer_up") {
        valid = addButton(value, out) && addPoint(value, out, true);
    } else if (name == "wheel") {
        valid = addDelta(value, "deltaX", out) && addDelta(value, "deltaY", out);
    } else if (name == "key_down" || name == "key_up") {
        valid = addKeyText(value, "code", out) && addKeyText(value, "key", out);
    } else if (name == "release_all") {
        valid = true;
    }
    if (!valid) {
        return std::nullopt;
    }
    return out;
}

}  // namespace corvane
