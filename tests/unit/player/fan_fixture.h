// What the fan, wind and shadow tests start from: empty object, mesh and texture caches, a data
// folder with the fan's two meshes and a grey wind and shadow texture, a recording device behind
// the CDirectX, and a player holding its fan.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "draw/directx.h"
#include "draw/scene_context.h"
#include "object/object_manager.h"
#include "platform/image.h"
#include "platform/render_recorder.h"
#include "platform/services.h"
#include "player/player.h"
#include "player/player_fan.h"
#include "resource/mesh_manager.h"
#include "resource/texture_manager.h"
#include "unit/field/mesh_dir.h"

inline void WriteGreyTexture(const std::string& path, uint8_t level) {
    Image image;
    image.width = image.height = 2;
    image.rgba.assign(16, level);
    std::string error;
    ASSERT_TRUE(SavePng(path, image, &error)) << error;
}

class FanFixture : public ::testing::Test {
protected:
    // `tag` names the fixture's data folder; `grey` is the level of the two textures.
    FanFixture(const std::string& tag, uint8_t grey)
        : data_(tag, {"xfile/Item/Fan.x", "xfile/Item/Motor.x"}), grey_(grey) {}

    void SetUp() override {
        CObjectManager::Instance()->ResetForTests();
        CMeshManager::Instance()->Reset();
        CTextureManager::Instance()->Reset();
        WriteGreyTexture(data_.Path("texture/Effect/Wind.bmp"), grey_);
        WriteGreyTexture(data_.Path("texture/Effect/Shadow.png"), grey_);
        directX_.device = &renderDevice_;
        context_.directX = &directX_;
        fan_.player = &player_;
    }
    void TearDown() override {
        CObjectManager::Instance()->ResetForTests();
        CTextureManager::Instance()->Reset();
        CMeshManager::Instance()->Reset();
        InstallPlatform(PlatformServices{});
    }

    TempMeshDir data_;
    uint8_t grey_;
    CRenderDeviceRecorder renderDevice_;
    CDirectX directX_;
    SceneContext context_;
    CPlayer player_;
    CPlayerFan fan_;
};
