// Shared set-up for the resource cache tests: a recorder device inside a CDirectX, empty mesh
// and texture caches before and after each case, and a scratch folder for files the case
// writes (absolute paths, so the working directory does not matter).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "draw/directx.h"
#include "platform/image.h"
#include "platform/render_recorder.h"
#include "resource/mesh_manager.h"
#include "resource/texture_manager.h"

class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        CMeshManager::Instance()->Reset();
        CTextureManager::Instance()->Reset();
        directX.device = &recorder;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("sm_res_" + std::string(info->test_suite_name()) + "_" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        CMeshManager::Instance()->Reset();
        CTextureManager::Instance()->Reset();
        directX.device = nullptr;
        std::filesystem::remove_all(dir);
    }

    std::string PathOf(const std::string& name) const { return (dir / name).string(); }

    std::string WriteText(const std::string& name, const std::string& text) const {
        const std::string path = PathOf(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // A picture whose every pixel is distinct: red = x * 16, green = y * 16, blue 7, alpha 255.
    std::string WritePicture(const std::string& name, int width, int height) const {
        Image image;
        image.width = width;
        image.height = height;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                image.rgba.insert(image.rgba.end(), {uint8_t(x * 16), uint8_t(y * 16), 7, 255});
            }
        }
        const std::string path = PathOf(name);
        std::string error;
        EXPECT_TRUE(SavePng(path, image, &error)) << error;
        return path;
    }

    static std::string Fixture(const std::string& name) { return std::string(SM_FIXTURES) + "/" + name; }

    CRenderDeviceRecorder recorder;
    CDirectX directX;
    std::filesystem::path dir;
};
