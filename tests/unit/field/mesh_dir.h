// A throw-away data directory for tests of objects that load meshes by their fixed relative names
// ("xfile/Object/Book.x", ...): every name given gets a one-triangle X file, and the working
// directory is changed into it for the life of the object, then put back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

class TempMeshDir {
public:
    explicit TempMeshDir(const std::string& tag, std::initializer_list<std::string> meshNames)
        : oldDir_(std::filesystem::current_path()),
          dir_(std::filesystem::path(testing::TempDir()) / ("sm_meshes_" + tag)) {
        std::filesystem::remove_all(dir_);
        for (const std::string& name : meshNames) Add(name);
        std::filesystem::current_path(dir_);
    }
    ~TempMeshDir() {
        std::filesystem::current_path(oldDir_);
        std::filesystem::remove_all(dir_);
    }
    TempMeshDir(const TempMeshDir&) = delete;
    TempMeshDir& operator=(const TempMeshDir&) = delete;

    void Add(const std::string& name) const {
        const std::filesystem::path path = dir_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "xof 0303txt 0032\n"
                               "Mesh {\n 3;\n 0.0;0.0;0.0;,\n 1.0;0.0;0.0;,\n 0.0;1.0;0.0;;\n 1;\n 3;0,1,2;;\n}\n";
    }

private:
    std::filesystem::path oldDir_, dir_;
};
