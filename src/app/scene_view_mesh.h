// SceneViewMesh: the development view of --view-mesh FILE. Shows one mesh from the mesh cache,
// lit by the game's light, framed from the front, above and to the left and turning slowly,
// so every generated model can be looked at without starting the game.
#pragma once

#include <cstdint>
#include <string>

#include "app/scene.h"
#include "platform/d3dx_math.h"

struct CMeshData;

class SceneViewMesh : public SceneBase {
public:
    explicit SceneViewMesh(std::string fileName) : fileName_(std::move(fileName)) {}
    void Init(SceneContext* context) override;
    int Update(SceneContext* context) override;
    void Release(SceneContext*) override {}
    // After Init: the mesh was read and has something to show.
    bool HasMesh() const;

private:
    std::string fileName_;
    CMeshData* mesh_ = nullptr;
    D3DXVECTOR3 centre_;
    float radius_ = 1;
    uint32_t lastFrameTime_ = 0;
    int frame_ = 0;
};
