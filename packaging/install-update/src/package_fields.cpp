#include "package_fields.h"

namespace corvane::install_update {

std::optional<PackageFields> PackageFields::fromShown(std::string_view shown) {
    std::string lines[3];
    for (std::string& line : lines) {
        const std::size_t end = shown.find('\n');
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        line = shown.substr(0, end);
        shown.remove_prefix(end + 1);
    }
    if (!shown.empty()) {
        return std::nullopt;
    }
    return PackageFields{lines[0], lines[1], lines[2]};
}

std::optional<std::string> fieldsProblem(const PackageFields& fields, const ReleaseDescription& description) {
    if (fields.name != kPackageName) {
        return "the package is named \"" + fields.name + "\", not " + std::string(kPackageName);
    }
    if (fields.version != description.version) {
        return "the package's version is " + fields.version + ", not the signed " + description.version;
    }
    if (fields.architecture != kDebianArchitecture) {
        return "the package is built for " + fields.architecture + ", not " +
               std::string(kDebianArchitecture);
    }
    return std::nullopt;
}

}  // namespace corvane::install_update
