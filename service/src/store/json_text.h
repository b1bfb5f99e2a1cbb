#pragma once
// Lists of words stored as JSON text in one column.
#include <string>
#include <vector>

namespace corvane::service {

std::string listToJsonText(const std::vector<std::string>& list);
std::vector<std::string> listFromJsonText(const std::string& text);

}  // namespace corvane::service
