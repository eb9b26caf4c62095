// Shared set-up of the effect, field-manager and check-point tests: a recorder device inside a
// CDirectX and a scene context, empty object, mesh and texture caches around every case, the
// room-file creator table and the dust piles' puff maker put back as they were after it, and a
// scratch data folder of the case's own (the game's data folder while it runs) holding the
// meshes it names as one-triangle X files and the effect textures as small pictures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "draw/directx.h"
#include "draw/scene_context.h"
#include "field/field_parser.h"
#include "object/object_manager.h"
#include "object/scenery.h"
#include "platform/image.h"
#include "platform/render_recorder.h"
#include "resource/mesh_manager.h"
#include "resource/texture_manager.h"
#include "unit/field/mesh_dir.h"

class EffectFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CObjectManager::Instance()->ResetForTests();
        CMeshManager::Instance()->Reset();
        CTextureManager::Instance()->Reset();
        savedPuffFactory_ = CObjectDust::puffFactory;
        savedCreators_.assign(FieldRecordKinds(), FieldRecordKinds() + kFieldRecordKinds);
        directX.device = &recorder;
        context.directX = &directX;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string tag = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : tag) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        dir_ = std::make_unique<TempMeshDir>(tag, std::initializer_list<std::string>{kCheckPointMesh});
        for (const std::string& name : MeshNames()) dir_->Add(name);
        for (const char* name : kTextures) WritePicture(name, 8, 8);
    }
    void TearDown() override {
        CObjectManager::Instance()->ResetForTests();
        CMeshManager::Instance()->Reset();
        CTextureManager::Instance()->Reset();
        // A field manager plugs its classes into these; the next case starts without them.
        CObjectDust::puffFactory = savedPuffFactory_;
        std::copy(savedCreators_.begin(), savedCreators_.end(), FieldRecordKinds());
        dir_.reset();
    }

    // Meshes the case's data directory holds besides the check point's.
    virtual std::vector<std::string> MeshNames() const { return {}; }

    // A grey picture with a soft alpha in the case's data folder, saved as PNG whatever the name
    // ends in (the loader goes by the content).
    void WritePicture(const std::string& name, int width, int height, uint8_t alpha = 128) const {
        Image image;
        image.width = width;
        image.height = height;
        image.rgba.assign(static_cast<size_t>(width) * height * 4, 128);
        for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = alpha;
        std::string error;
        ASSERT_TRUE(SavePng(dir_->Path(name), image, &error)) << error;
    }

    // Where a data file of that name lies in the case's data folder.
    std::string DataFile(const std::string& name) const { return dir_->Path(name); }

    std::vector<const DrawRecord*> Fans() const {
        std::vector<const DrawRecord*> fans;
        for (const DrawRecord& r : recorder.records) {
            if (r.kind == DrawRecord::Kind::Fan) fans.push_back(&r);
        }
        return fans;
    }

    static constexpr const char* kCheckPointMesh = "xfile/Field/CheckPoint.x";
    static constexpr const char* kTextures[] = {
        "texture/Effect/Depth.bmp",   "texture/Effect/Dust_00.png", "texture/Effect/Dust_01.png",
        "texture/Effect/Dust_02.png", "texture/Effect/Dust_03.png", "texture/Effect/Dust_04.png"};

    CRenderDeviceRecorder recorder;
    CDirectX directX;
    SceneContext context;

private:
    std::unique_ptr<TempMeshDir> dir_;
    DustPuffFactory savedPuffFactory_ = nullptr;
    std::vector<FieldRecordKind> savedCreators_;
};

// Corner positions compared within a float's rounding.
inline void ExpectNear(const D3DXVECTOR3& got, const D3DXVECTOR3& want, const std::string& what = "") {
    EXPECT_NEAR(got.x, want.x, 1e-4) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4) << what;
}
