#include "layering/include_layers.h"

#include <QRegularExpression>
#include <QString>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace corvane::layering {

namespace fs = std::filesystem;

std::map<std::string, int> parseLayers(const std::string& text) {
    std::map<std::string, int> layers;
    std::istringstream lines(text);
    std::string line;
    int layer = 0;
    while (std::getline(lines, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string folder;
        bool any = false;
        while (words >> folder) {
            layers[folder] = layer;
            any = true;
        }
        layer += any ? 1 : 0;
    }
    return layers;
}

std::vector<Include> scanIncludes(const fs::path& root) {
    // A pattern compiled at run time: std::regex costs about a minute of compile time.
    static const QRegularExpression includeLine(QStringLiteral(R"(^\s*#\s*include\s*"([A-Za-z0-9_]+)/)"));
    std::vector<Include> includes;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) {
            continue;
        }
        const fs::path relative = fs::relative(entry.path(), root);
        const std::string from =
            std::next(relative.begin()) == relative.end() ? "" : relative.begin()->string();
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            const auto match = includeLine.match(QString::fromStdString(line));
            const std::string target = match.hasMatch() ? match.captured(1).toStdString() : "";
            if (!target.empty() && fs::is_directory(root / target)) {
                includes.push_back({relative.string(), from, target});
            }
        }
    }
    return includes;
}

namespace {

// The folders of one circle in the folder graph, or none.
std::vector<std::string> findCircle(const std::map<std::string, std::set<std::string>>& edges) {
    std::map<std::string, int> state;  // 1: on the path, 2: done
    std::vector<std::string> path;
    std::vector<std::string> circle;
    std::function<bool(const std::string&)> visit = [&](const std::string& folder) {
        state[folder] = 1;
        path.push_back(folder);
        if (const auto found = edges.find(folder); found != edges.end()) {
            for (const auto& next : found->second) {
                if (state[next] == 1) {
                    circle.assign(std::find(path.begin(), path.end(), next), path.end());
                    circle.push_back(next);
                    return true;
                }
                if (state[next] == 0 && visit(next)) {
                    return true;
                }
            }
        }
        path.pop_back();
        state[folder] = 2;
        return false;
    };
    for (const auto& [folder, targets] : edges) {
        if (state[folder] == 0 && visit(folder)) {
            break;
        }
    }
    return circle;
}

}  // namespace

std::vector<std::string> layerFaults(const std::map<std::string, int>& layers,
                                     const std::vector<Include>& includes) {
    std::vector<std::string> faults;
    std::set<std::string> unknown;
    std::map<std::string, std::set<std::string>> edges;
    for (const auto& include : includes) {
        if (include.from.empty() || include.from == include.target) {
            continue;
        }
        for (const auto& folder : {include.from, include.target}) {
            if (!layers.contains(folder) && unknown.insert(folder).second) {
                faults.push_back("folder " + folder + " is missing from the layer table");
            }
        }
        if (!layers.contains(include.from) || !layers.contains(include.target)) {
            continue;
        }
        if (layers.at(include.target) > layers.at(include.from)) {
            faults.push_back(include.file + " includes from " + include.target + ", a layer above " +
                             include.from);
        }
        edges[include.from].insert(include.target);
    }
    if (const auto circle = findCircle(edges); !circle.empty()) {
        std::string text = "folders include each other in a circle:";
        for (const auto& folder : circle) {
            text += " " + folder;
        }
        faults.push_back(text);
    }
    return faults;
}

}  // namespace corvane::layering
