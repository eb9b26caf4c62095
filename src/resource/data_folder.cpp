#include "resource/data_folder.h"

#include <filesystem>

namespace {
std::string g_folder;
}

void SetDataFolder(const std::string& folder) { g_folder = folder; }

const std::string& DataFolder() { return g_folder; }

std::string DataPath(const std::string& name) {
    // An empty name stays empty rather than naming the folder itself; operator/ keeps an
    // absolute name as it is.
    if (g_folder.empty() || name.empty()) return name;
    return (std::filesystem::path(g_folder) / name).string();
}
