// Every file the asset generator writes into the game's data folder, with its kind and, for
// sounds, whether it must be mono (positional sounds are spatialised only in mono) and
// whether the game plays it as a loop. Tests walk this list with the game's own readers;
// the generator checks at each run that it writes exactly these files.
// Owned by tools/assetgen; header-only.
#pragma once

#include <cstddef>

namespace ag {

enum class AssetKind { Mesh, Texture, Sound };

struct ManifestEntry {
    const char* path;  // relative to the data folder
    AssetKind kind;
    bool mono;       // sounds: must have one channel
    bool loop;       // sounds: played looping, so the end must run into the start
    bool collision;  // meshes: a collision shape (closed throughout)
};

inline constexpr ManifestEntry kManifest[] = {
    // The moth character's nine parts, in the game's pose index order.
    {"xfile/player/Head.x", AssetKind::Mesh, false, false, false},
    {"xfile/player/Body.x", AssetKind::Mesh, false, false, false},
    {"xfile/player/LeftArm.x", AssetKind::Mesh, false, false, false},
    {"xfile/player/RightArm.x", AssetKind::Mesh, false, false, false},
    {"xfile/player/LeftHand.x", AssetKind::Mesh, false, false, false},
    {"xfile/player/RightHand.x", AssetKind::Mesh, false, false, false},
    {"xfile/player/Waist.x", AssetKind::Mesh, false, false, false},
    {"xfile/player/LeftShoes.x", AssetKind::Mesh, false, false, false},
    {"xfile/player/RightShoes.x", AssetKind::Mesh, false, false, false},
    {"xfile/Item/Fan.x", AssetKind::Mesh, false, false, false},
    {"xfile/Item/Motor.x", AssetKind::Mesh, false, false, false},
    {"xfile/Object/Book.x", AssetKind::Mesh, false, false, false},
    {"xfile/Object/Cage.x", AssetKind::Mesh, false, false, false},
    {"xfile/Object/Dust.x", AssetKind::Mesh, false, false, false},
    {"xfile/Object/FlyBox.x", AssetKind::Mesh, false, false, false},
    {"xfile/Object/Rust.x", AssetKind::Mesh, false, false, false},
    {"xfile/Object/Gate.x", AssetKind::Mesh, false, false, true},
    {"xfile/Object/Tank.x", AssetKind::Mesh, false, false, false},
    {"xfile/Object/Wheel.x", AssetKind::Mesh, false, false, false},
    {"xfile/Object/BackBoard.x", AssetKind::Mesh, false, false, false},
    {"xfile/Object/WheelBoard.x", AssetKind::Mesh, false, false, true},
    {"xfile/Object/UpStage.x", AssetKind::Mesh, false, false, true},
    {"xfile/Collision/Cage.x", AssetKind::Mesh, false, false, true},
    {"xfile/Collision/Dust.x", AssetKind::Mesh, false, false, true},
    {"xfile/Collision/FlyBox.x", AssetKind::Mesh, false, false, true},
    {"xfile/Collision/Tank.x", AssetKind::Mesh, false, false, true},
    {"xfile/Collision/Wheel.x", AssetKind::Mesh, false, false, true},
    {"xfile/Field/CheckPoint.x", AssetKind::Mesh, false, false, false},
    {"xfile/Field/Labo.x", AssetKind::Mesh, false, false, false},
    {"xfile/Field/Labo_Hit.x", AssetKind::Mesh, false, false, true},

    {"texture/White.bmp", AssetKind::Texture, false, false, false},
    {"texture/Effect/Shadow.png", AssetKind::Texture, false, false, false},
    {"texture/Effect/BoxShadow.png", AssetKind::Texture, false, false, false},
    {"texture/Effect/Depth.bmp", AssetKind::Texture, false, false, false},
    {"texture/Effect/Wind.bmp", AssetKind::Texture, false, false, false},
    {"texture/Effect/Dust_00.png", AssetKind::Texture, false, false, false},
    {"texture/Effect/Dust_01.png", AssetKind::Texture, false, false, false},
    {"texture/Effect/Dust_02.png", AssetKind::Texture, false, false, false},
    {"texture/Effect/Dust_03.png", AssetKind::Texture, false, false, false},
    {"texture/Effect/Dust_04.png", AssetKind::Texture, false, false, false},
    {"texture/Model/Moth/Fur.png", AssetKind::Texture, false, false, false},
    {"texture/Model/Moth/Wing.png", AssetKind::Texture, false, false, false},
    {"texture/Model/Rust.png", AssetKind::Texture, false, false, false},
    {"texture/Model/Metal.png", AssetKind::Texture, false, false, false},
    {"texture/Model/Wood.png", AssetKind::Texture, false, false, false},
    {"texture/Model/Cover.png", AssetKind::Texture, false, false, false},
    {"texture/Model/Pages.png", AssetKind::Texture, false, false, false},
    {"texture/Model/Crate.png", AssetKind::Texture, false, false, false},
    {"texture/Model/Gate.png", AssetKind::Texture, false, false, false},
    {"texture/Model/Hazard.png", AssetKind::Texture, false, false, false},
    {"texture/Model/Plate.png", AssetKind::Texture, false, false, false},
    {"texture/Model/Dust.png", AssetKind::Texture, false, false, false},
    {"texture/Model/Room/LaboFloor.png", AssetKind::Texture, false, false, false},
    {"texture/Model/Room/LaboWall.png", AssetKind::Texture, false, false, false},
    {"texture/Model/Room/Brick.png", AssetKind::Texture, false, false, false},
    // The merged meshes' atlases, one per mesh whose materials merge (atlas.cpp).
    {"texture/Atlas/player/Head.png", AssetKind::Texture, false, false, false},
    {"texture/Atlas/player/LeftShoes.png", AssetKind::Texture, false, false, false},
    {"texture/Atlas/player/RightShoes.png", AssetKind::Texture, false, false, false},
    {"texture/Atlas/Object/Book.png", AssetKind::Texture, false, false, false},
    {"texture/Atlas/Object/Cage.png", AssetKind::Texture, false, false, false},
    {"texture/Atlas/Object/FlyBox.png", AssetKind::Texture, false, false, false},
    {"texture/Atlas/Object/Rust.png", AssetKind::Texture, false, false, false},
    {"texture/Atlas/Object/Gate.png", AssetKind::Texture, false, false, false},
    {"texture/Atlas/Object/Tank.png", AssetKind::Texture, false, false, false},
    {"texture/Atlas/Object/Wheel.png", AssetKind::Texture, false, false, false},
    {"texture/Atlas/Object/BackBoard.png", AssetKind::Texture, false, false, false},
    {"texture/Atlas/Object/WheelBoard.png", AssetKind::Texture, false, false, false},
    {"texture/Atlas/Object/UpStage.png", AssetKind::Texture, false, false, false},
    {"texture/Atlas/Field/Labo.png", AssetKind::Texture, false, false, false},
    {"texture/Tittle/TittleBack.png", AssetKind::Texture, false, false, false},
    {"texture/Tittle/PleaseClick.png", AssetKind::Texture, false, false, false},
    {"texture/Tittle/C_ToBeContinued.png", AssetKind::Texture, false, false, false},
    {"texture/Tittle/Chara/Chara_S.png", AssetKind::Texture, false, false, false},
    {"texture/Tittle/Chara/Chara_i.png", AssetKind::Texture, false, false, false},
    {"texture/Tittle/Chara/Chara_l.png", AssetKind::Texture, false, false, false},
    {"texture/Tittle/Chara/Chara_v.png", AssetKind::Texture, false, false, false},
    {"texture/Tittle/Chara/Chara_e.png", AssetKind::Texture, false, false, false},
    {"texture/Tittle/Chara/Chara_r.png", AssetKind::Texture, false, false, false},
    {"texture/Tittle/Chara/Chara_M.png", AssetKind::Texture, false, false, false},
    {"texture/Tittle/Chara/Chara_o.png", AssetKind::Texture, false, false, false},
    {"texture/Tittle/Chara/Chara_t.png", AssetKind::Texture, false, false, false},
    {"texture/Tittle/Chara/Chara_h.png", AssetKind::Texture, false, false, false},

    // Sounds: ids 2-6, 8, 9, 10 and 12 are positional (mono); music and the click are plain.
    {"sound/STEP_BACK.wav", AssetKind::Sound, false, true, false},
    {"sound/Title_BGM.wav", AssetKind::Sound, false, true, false},
    {"sound/Walk_00.wav", AssetKind::Sound, true, false, false},
    {"sound/Player_Jump.wav", AssetKind::Sound, true, false, false},
    {"sound/Player_Fan.wav", AssetKind::Sound, true, true, false},
    {"sound/Player_Fan_Switch_00.wav", AssetKind::Sound, true, false, false},
    {"sound/Player_Glide.wav", AssetKind::Sound, true, false, false},
    {"sound/Steam_00_002_1.wav", AssetKind::Sound, true, true, false},
    {"sound/Drive_Wheel_00.wav", AssetKind::Sound, true, true, false},
    {"sound/Fan_Switch.wav", AssetKind::Sound, true, false, false},
    {"sound/Click_00.wav", AssetKind::Sound, false, false, false},
    {"sound/Gate_Open.wav", AssetKind::Sound, true, false, false},
};

inline constexpr size_t kManifestSize = sizeof(kManifest) / sizeof(kManifest[0]);

}  // namespace ag
