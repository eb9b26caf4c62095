// Every mesh and texture the asset generator writes into the game's data folder, with its kind.
// The sounds it writes are the game's own table, kGameSounds (content/shared_data.h). Tests walk
// both lists with the game's own readers; the generator checks at each run that it writes exactly
// these files and those sounds.
// Owned by tools/assetgen; header-only.
#pragma once

#include <cstddef>

namespace ag {

// A compile-time list of the mesh and texture files under the data folder, each tagged with its
// kind and whether it is a collision shape. It holds names and flags only: the geometry comes from
// builder functions elsewhere, such as those ModelMeshes pairs with the same paths in models.cpp.
// Code walks the array from 0 up to the size constant and branches on the kind. Everything is
// constant, so no set-up or call order is needed before reading it. A mesh added to, renamed in or
// dropped from the builders' table needs the same change here, or the two lists disagree.
enum class AssetKind { Mesh, Texture };

// A plain aggregate filled by position, so the order of the fields is part of how the table is
// written: moving or inserting one means revisiting each row. A row that left out its last value
// would still compile and get false.
struct ManifestEntry {
    // Points at a string literal, which lives as long as the program, so an entry can be copied
    // freely and nothing has to be released. Two paths must be compared as text, not as pointers.
    const char* path;  // relative to the data folder
    // Set by hand in each row and not worked out from the extension, so it has to be kept in step
    // with the path: the .x rows are Mesh, the .bmp and .png rows Texture.
    AssetKind kind;
    // False in each texture row. A mesh that is both drawn and collided with carries true itself,
    // as Gate.x, WheelBoard.x and UpStage.x do. Others are split in two: Object/Cage.x, with its
    // separate bars, is false, while the simpler Collision/Cage.x is true.
    bool collision;  // meshes: a collision shape (closed throughout)
};

// Being inline, the table is one object shared by all the sources that include this header. Object
// and character meshes follow the order of ModelMeshes, whose first nine entries PlayerPose picks
// by index. An atlas path mirrors its mesh: xfile/Object/Book.x gives
// texture/Atlas/Object/Book.png.
inline constexpr ManifestEntry kManifest[] = {
    // The moth character's nine parts, in the game's pose index order.
    {"xfile/player/Head.x", AssetKind::Mesh, false},
    {"xfile/player/Body.x", AssetKind::Mesh, false},
    {"xfile/player/LeftArm.x", AssetKind::Mesh, false},
    {"xfile/player/RightArm.x", AssetKind::Mesh, false},
    {"xfile/player/LeftHand.x", AssetKind::Mesh, false},
    {"xfile/player/RightHand.x", AssetKind::Mesh, false},
    {"xfile/player/Waist.x", AssetKind::Mesh, false},
    {"xfile/player/LeftShoes.x", AssetKind::Mesh, false},
    {"xfile/player/RightShoes.x", AssetKind::Mesh, false},
    {"xfile/Item/Fan.x", AssetKind::Mesh, false},
    {"xfile/Item/Motor.x", AssetKind::Mesh, false},
    {"xfile/Object/Book.x", AssetKind::Mesh, false},
    {"xfile/Object/Cage.x", AssetKind::Mesh, false},
    {"xfile/Object/Dust.x", AssetKind::Mesh, false},
    {"xfile/Object/FlyBox.x", AssetKind::Mesh, false},
    {"xfile/Object/Rust.x", AssetKind::Mesh, false},
    {"xfile/Object/Gate.x", AssetKind::Mesh, true},
    {"xfile/Object/Tank.x", AssetKind::Mesh, false},
    {"xfile/Object/Wheel.x", AssetKind::Mesh, false},
    {"xfile/Object/BackBoard.x", AssetKind::Mesh, false},
    {"xfile/Object/WheelBoard.x", AssetKind::Mesh, true},
    {"xfile/Object/UpStage.x", AssetKind::Mesh, true},
    {"xfile/Collision/Cage.x", AssetKind::Mesh, true},
    {"xfile/Collision/Dust.x", AssetKind::Mesh, true},
    {"xfile/Collision/FlyBox.x", AssetKind::Mesh, true},
    {"xfile/Collision/Tank.x", AssetKind::Mesh, true},
    {"xfile/Collision/Wheel.x", AssetKind::Mesh, true},
    {"xfile/Field/CheckPoint.x", AssetKind::Mesh, false},
    {"xfile/Field/Labo.x", AssetKind::Mesh, false},
    {"xfile/Field/Labo_Hit.x", AssetKind::Mesh, true},
    {"xfile/Field/Passage.x", AssetKind::Mesh, false},
    {"xfile/Field/Passage_Hit.x", AssetKind::Mesh, true},
    {"xfile/Field/Loft.x", AssetKind::Mesh, false},
    {"xfile/Field/Loft_Hit.x", AssetKind::Mesh, true},
    {"xfile/Field/Swing.x", AssetKind::Mesh, false},
    {"xfile/Field/Swing_Hit.x", AssetKind::Mesh, true},
    {"xfile/Field/Boiler.x", AssetKind::Mesh, false},
    {"xfile/Field/Boiler_Hit.x", AssetKind::Mesh, true},

    {"texture/White.bmp", AssetKind::Texture, false},
    {"texture/Effect/Shadow.png", AssetKind::Texture, false},
    {"texture/Effect/BoxShadow.png", AssetKind::Texture, false},
    {"texture/Effect/Depth.bmp", AssetKind::Texture, false},
    {"texture/Effect/Wind.bmp", AssetKind::Texture, false},
    {"texture/Effect/Dust_00.png", AssetKind::Texture, false},
    {"texture/Effect/Dust_01.png", AssetKind::Texture, false},
    {"texture/Effect/Dust_02.png", AssetKind::Texture, false},
    {"texture/Effect/Dust_03.png", AssetKind::Texture, false},
    {"texture/Effect/Dust_04.png", AssetKind::Texture, false},
    {"texture/Model/Moth/Fur.png", AssetKind::Texture, false},
    {"texture/Model/Moth/Wing.png", AssetKind::Texture, false},
    {"texture/Model/Rust.png", AssetKind::Texture, false},
    {"texture/Model/Metal.png", AssetKind::Texture, false},
    {"texture/Model/Wood.png", AssetKind::Texture, false},
    {"texture/Model/Cover.png", AssetKind::Texture, false},
    {"texture/Model/Pages.png", AssetKind::Texture, false},
    {"texture/Model/Crate.png", AssetKind::Texture, false},
    {"texture/Model/Gate.png", AssetKind::Texture, false},
    {"texture/Model/Hazard.png", AssetKind::Texture, false},
    {"texture/Model/Plate.png", AssetKind::Texture, false},
    {"texture/Model/Dust.png", AssetKind::Texture, false},
    {"texture/Model/Room/LaboFloor.png", AssetKind::Texture, false},
    {"texture/Model/Room/LaboWall.png", AssetKind::Texture, false},
    {"texture/Model/Room/Brick.png", AssetKind::Texture, false},
    // The merged meshes' atlases, one per mesh whose materials merge (atlas.cpp).
    {"texture/Atlas/player/Head.png", AssetKind::Texture, false},
    {"texture/Atlas/player/LeftShoes.png", AssetKind::Texture, false},
    {"texture/Atlas/player/RightShoes.png", AssetKind::Texture, false},
    {"texture/Atlas/Object/Book.png", AssetKind::Texture, false},
    {"texture/Atlas/Object/Cage.png", AssetKind::Texture, false},
    {"texture/Atlas/Object/FlyBox.png", AssetKind::Texture, false},
    {"texture/Atlas/Object/Rust.png", AssetKind::Texture, false},
    {"texture/Atlas/Object/Gate.png", AssetKind::Texture, false},
    {"texture/Atlas/Object/Tank.png", AssetKind::Texture, false},
    {"texture/Atlas/Object/Wheel.png", AssetKind::Texture, false},
    {"texture/Atlas/Object/BackBoard.png", AssetKind::Texture, false},
    {"texture/Atlas/Object/WheelBoard.png", AssetKind::Texture, false},
    {"texture/Atlas/Object/UpStage.png", AssetKind::Texture, false},
    {"texture/Atlas/Field/Labo.png", AssetKind::Texture, false},
    {"texture/Atlas/Field/Passage.png", AssetKind::Texture, false},
    {"texture/Atlas/Field/Loft.png", AssetKind::Texture, false},
    {"texture/Atlas/Field/Swing.png", AssetKind::Texture, false},
    {"texture/Atlas/Field/Boiler.png", AssetKind::Texture, false},
    {"texture/Tittle/TittleBack.png", AssetKind::Texture, false},
    {"texture/Tittle/PleaseClick.png", AssetKind::Texture, false},
    {"texture/Tittle/C_ToBeContinued.png", AssetKind::Texture, false},
    {"texture/Screen/Paused.png", AssetKind::Texture, false},
    {"texture/Tittle/Chara/Chara_S.png", AssetKind::Texture, false},
    {"texture/Tittle/Chara/Chara_i.png", AssetKind::Texture, false},
    {"texture/Tittle/Chara/Chara_l.png", AssetKind::Texture, false},
    {"texture/Tittle/Chara/Chara_v.png", AssetKind::Texture, false},
    {"texture/Tittle/Chara/Chara_e.png", AssetKind::Texture, false},
    {"texture/Tittle/Chara/Chara_r.png", AssetKind::Texture, false},
    {"texture/Tittle/Chara/Chara_M.png", AssetKind::Texture, false},
    {"texture/Tittle/Chara/Chara_o.png", AssetKind::Texture, false},
    {"texture/Tittle/Chara/Chara_t.png", AssetKind::Texture, false},
    {"texture/Tittle/Chara/Chara_h.png", AssetKind::Texture, false},
};

// Follows the table by itself when rows come or go. With 95 rows of, say, 16 bytes, 1520 / 16
// gives 95, so valid indices run from 0 to 94. The division works because kManifest is a real
// array here; on a pointer to its first entry it would give a wrong count.
inline constexpr size_t kManifestSize = sizeof(kManifest) / sizeof(kManifest[0]);

}  // namespace ag
