/*
 * Turns a data file's name into a path under one folder, held in a file-wide string, and refuses
 * names with control bytes or names that step outside that folder. Both forms of DataPath go
 * through DataPathQuiet, which asks DataNameProblem and reports nothing itself. SetDataFolder has
 * to come first, or names are used as they stand.
 */
#include "resource/data_folder.h"

#include <filesystem>

#include "platform/file_read.h"
#include "resource/data_report.h"

namespace {

std::string g_folder;

std::string HexByte(unsigned char byte) {
    static const char kHex[] = "0123456789ABCDEF";
    return std::string("0x") + kHex[byte >> 4] + kHex[byte & 15];
}

// Walks the name's parts as the system will: "" (from "//") and "." stay where they are, ".."
// goes up one. Up from the folder itself is out of it.
bool LeavesFolder(std::string_view name) {
    // Tested at every step, not just at the end: "a/../b" goes 1, 0, 1 and stays inside, while
    // "../a" falls to -1 at once and is refused.
    int depth = 0;
    while (!name.empty()) {
        const size_t slash = name.find('/');
        const std::string_view part = name.substr(0, slash);
        name = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part != "..") {
            ++depth;
        } else if (--depth < 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

void SetDataFolder(const std::string& folder) { g_folder = folder; }

const std::string& DataFolder() { return g_folder; }

std::string DataNameProblem(std::string_view name) {
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return "holds the control byte " + HexByte(byte);
    }
    // With no folder set there is nothing to leave, so only control bytes are refused.
    if (g_folder.empty()) return "";
    if (!name.empty() && name.front() == '/') return "is absolute (data files are named inside the data folder)";
    if (LeavesFolder(name)) return "leads out of the data folder";
    return "";
}

bool DataPathQuiet(const std::string& name, std::string* path) {
    // Cleared first so that a refused name leaves an empty path.
    path->clear();
    if (!DataNameProblem(name).empty()) return false;
    if (g_folder.empty() || name.empty()) {
        *path = name;
    } else {
        *path = (std::filesystem::path(g_folder) / name).string();
    }
    return true;
}

bool DataPath(const std::string& name, std::string* path) {
    if (DataPathQuiet(name, path)) return true;
    ReportDataProblem("the data file name \"" + Printable(name) + "\" " + DataNameProblem(name) + "; it is not read");
    return false;
}

std::string DataPath(const std::string& name) {
    std::string path;
    DataPath(name, &path);
    return path;
}
