#pragma once
// Reads the client's layer table and the "#include" lines of its sources, and lists every include
// that points to a higher layer, names a folder the table does not know, or closes a circle
// between folders.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace corvane::layering {

// Folder → layer number (0 lowest). Lines: folders separated by spaces; '#' starts a comment.
std::map<std::string, int> parseLayers(const std::string& text);

struct Include {
    std::string file;    // relative to the source root
    std::string from;    // the file's top folder; empty for a file in the root
    std::string target;  // the included path's top folder
};

// Every quoted include under root whose first path segment is a folder of root.
std::vector<Include> scanIncludes(const std::filesystem::path& root);

// One sentence per fault, empty when the includes keep to the layers.
std::vector<std::string> layerFaults(const std::map<std::string, int>& layers,
                                     const std::vector<Include>& includes);

}  // namespace corvane::layering
