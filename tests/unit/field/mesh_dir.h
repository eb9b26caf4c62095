// A throw-away data folder for tests of objects that load meshes by their fixed relative names
// ("xfile/Object/Book.x", ...): every name given gets a one-triangle X file, and the folder is
// the game's data folder for the life of the object, then the previous one is put back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "resource/data_folder.h"

class TempMeshDir {
public:
    explicit TempMeshDir(const std::string& tag, std::initializer_list<std::string> meshNames)
        : oldFolder_(DataFolder()), dir_(std::filesystem::path(testing::TempDir()) / ("sm_meshes_" + tag)) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        for (const std::string& name : meshNames) Add(name);
        SetDataFolder(dir_.string());
    }
    ~TempMeshDir() {
        SetDataFolder(oldFolder_);
        std::filesystem::remove_all(dir_);
    }
    TempMeshDir(const TempMeshDir&) = delete;
    TempMeshDir& operator=(const TempMeshDir&) = delete;

    // Where a data file of that name lies in the folder (its folders made).
    std::string Path(const std::string& name) const {
        const std::filesystem::path path = dir_ / name;
        std::filesystem::create_directories(path.parent_path());
        return path.string();
    }

    void Add(const std::string& name) const {
        std::ofstream(Path(name)) << "xof 0303txt 0032\n"
                                     "Mesh {\n 3;\n 0.0;0.0;0.0;,\n 1.0;0.0;0.0;,\n 0.0;1.0;0.0;;\n 1;\n 3;0,1,2;;\n}\n";
    }

private:
    std::string oldFolder_;
    std::filesystem::path dir_;
};
