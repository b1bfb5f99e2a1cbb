#include "store/json_text.h"

#include "corvane/json/strict.h"

namespace corvane::service {

std::string listToJsonText(const std::vector<std::string>& list) {
    return corvane::json::Json(list).dump();
}

std::vector<std::string> listFromJsonText(const std::string& text) {
    std::vector<std::string> list;
    auto parsed = corvane::json::parse(text, text.size());
    if (parsed && parsed->is_array()) {
        for (const auto& entry : *parsed) {
            if (entry.is_string()) {
                list.push_back(entry.get<std::string>());
            }
        }
    }
    return list;
}

}  // namespace corvane::service
