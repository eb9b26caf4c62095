/*
 * The setters write into one current state, and an accepted draw passes through Record, which
 * stamps a copy of that state on the record and picks the counted draw call it belongs to.
 * Textures and mesh buffers get ids counted up from 1, leaving 0 to mean failure or none, and mesh
 * and sprite draws look their ids up before recording. BeginScene empties the records and restarts
 * the count, while Present saves the count so that it outlives the next BeginScene.
 */
#include "platform/render_recorder.h"

#include <cstring>
#include <utility>

namespace {

// A missing key reads as 0, so a setting never made looks the same as one set to 0.
uint32_t Lookup(const std::map<uint32_t, uint32_t>& map, uint32_t key) {
    auto it = map.find(key);
    return it == map.end() ? 0 : it->second;
}

}  // namespace

// Built on the first call and shared by reference afterwards. The recorder's constructor copies
// it, so later SetRenderState calls leave the defaults alone.
const RenderStates& DefaultRenderStates() {
    // The values a fresh Direct3D 9 device starts with, for the states the game touches.
    static const RenderStates states = [] {
        RenderStates d;
        d.Set(D3DRS_ZENABLE, 1);
        d.Set(D3DRS_ZWRITEENABLE, 1);
        d.Set(D3DRS_ALPHABLENDENABLE, 0);
        d.Set(D3DRS_SRCBLEND, D3DBLEND_ONE);
        d.Set(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        d.Set(D3DRS_CULLMODE, D3DCULL_CCW);
        d.Set(D3DRS_LIGHTING, 1);
        return d;
    }();
    return states;
}

bool ImageValid(const Image& image) {
    // The sign tests come first because a negative size cast to size_t would become huge. A 2 x 3
    // picture needs exactly 24 bytes.
    return image.width > 0 && image.height > 0 &&
           image.rgba.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
}

bool MeshBufferValid(const std::vector<MeshVertex>& vertices, const std::vector<uint16_t>& indices,
                     const std::vector<MeshSubset>& subsets) {
    // An empty subset list still passes. DrawMeshSubset then rejects every subset number for that
    // buffer.
    if (vertices.empty() || indices.empty() || indices.size() % 3 != 0) return false;
    for (uint16_t index : indices) {
        if (index >= vertices.size()) return false;
    }
    const uint64_t faces = indices.size() / 3;
    for (const MeshSubset& subset : subsets) {
        // The sum is made in 64 bits because in 32 bits a start of 0xFFFFFFFF plus a count of 2
        // would wrap to 1 and pass. With 12 indices there are 4 faces: start 2 with count 2 fits,
        // count 3 does not.
        if (uint64_t{subset.faceStart} + subset.faceCount > faces) return false;
    }
    return true;
}

uint32_t DrawState::RenderState(D3DRENDERSTATETYPE state) const { return renderStates.Get(state); }

bool DrawState::operator==(const DrawState& other) const {
    // The colour records bytewise: equal bytes draw alike; a difference that does not show only
    // splits a batch.
    return renderStates == other.renderStates && world == other.world && view == other.view &&
           projection == other.projection && std::memcmp(&material, &other.material, sizeof material) == 0 &&
           texture == other.texture && lightEnabled == other.lightEnabled &&
           std::memcmp(&light, &other.light, sizeof light) == 0 && fvf == other.fvf;
}

CRenderDeviceRecorder::CRenderDeviceRecorder() { state_.renderStates = DefaultRenderStates(); }

void CRenderDeviceRecorder::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
    state_.renderStates.Set(state, value);
}

uint32_t CRenderDeviceRecorder::GetRenderState(D3DRENDERSTATETYPE state) const { return state_.RenderState(state); }

void CRenderDeviceRecorder::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) {
    // Other stages are ignored. These values live outside DrawState, so they are neither copied
    // into records nor compared when fans are batched.
    if (stage == 0) stageStates_[type] = value;
}

void CRenderDeviceRecorder::SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) {
    if (sampler == 0) samplerStates_[type] = value;
}

void CRenderDeviceRecorder::SetFVF(uint32_t fvf) { state_.fvf = fvf; }

void CRenderDeviceRecorder::SetTransform(D3DTRANSFORMSTATETYPE which, const D3DXMATRIX& m) {
    switch (which) {
        case D3DTS_WORLD: state_.world = m; break;
        case D3DTS_VIEW: state_.view = m; break;
        case D3DTS_PROJECTION: state_.projection = m; break;
    }
}

D3DXMATRIX CRenderDeviceRecorder::GetTransform(D3DTRANSFORMSTATETYPE which) const {
    switch (which) {
        case D3DTS_WORLD: return state_.world;
        case D3DTS_VIEW: return state_.view;
        case D3DTS_PROJECTION: return state_.projection;
    }
    // Reached for a value outside the three cases, which SetTransform ignores as well.
    return D3DXMATRIX();
}

void CRenderDeviceRecorder::SetLight(uint32_t index, const D3DLIGHT9& light) {
    lights_[index] = light;
    if (index == 0) state_.light = light;
}

void CRenderDeviceRecorder::LightEnable(uint32_t index, bool enable) {
    lightOn_[index] = enable;
    // Only light 0 is part of DrawState: switching light 1 shows in LightEnabled(1) but neither in
    // the records nor in the batching.
    if (index == 0) state_.lightEnabled = enable;
}

bool CRenderDeviceRecorder::LightEnabled(uint32_t index) const {
    auto it = lightOn_.find(index);
    return it != lightOn_.end() && it->second;
}

void CRenderDeviceRecorder::SetMaterial(const D3DMATERIAL9& material) { state_.material = material; }

void CRenderDeviceRecorder::SetTexture(uint32_t stage, TextureId texture) {
    if (stage == 0) state_.texture = texture;
}

uint32_t CRenderDeviceRecorder::TextureStageState(D3DTEXTURESTAGESTATETYPE type) const {
    return Lookup(stageStates_, type);
}

uint32_t CRenderDeviceRecorder::SamplerState(D3DSAMPLERSTATETYPE type) const { return Lookup(samplerStates_, type); }

TextureId CRenderDeviceRecorder::CreateTexture(const Image& image) {
    if (!ImageValid(image)) return 0;
    TextureId id = nextTexture_++;
    textures_[id] = image;
    return id;
}

void CRenderDeviceRecorder::ReleaseTexture(TextureId texture) {
    // erase returns how many entries it removed, so releasing 0 or an unknown id leaves an open
    // fan batch open.
    if (textures_.erase(texture)) fanBatchOpen_ = false;
    // Without this, later draws would be recorded with the id of a texture that is gone.
    if (state_.texture == texture) state_.texture = 0;
}

bool CRenderDeviceRecorder::GetTextureSize(TextureId texture, int* width, int* height) const {
    const Image* image = TextureImage(texture);
    // For an unknown id, width and height are left untouched.
    if (!image) return false;
    *width = image->width;
    *height = image->height;
    return true;
}

// The pointer stays good until that texture is released, since a std::map does not move its
// entries when others are added or erased.
const Image* CRenderDeviceRecorder::TextureImage(TextureId texture) const {
    auto it = textures_.find(texture);
    return it == textures_.end() ? nullptr : &it->second;
}

void CRenderDeviceRecorder::Clear(D3DCOLOR color, float z) {
    fanBatchOpen_ = false;
    lastClearColor = color;
    lastClearZ = z;
    ++clearCount;
}

void CRenderDeviceRecorder::BeginScene() {
    fanBatchOpen_ = false;
    // The count restarts together with the records, so the drawCall numbers of the kept records
    // begin at 0.
    drawCallsThisFrame_ = 0;
    records.clear();  // a frame's draws only: a long headless run must not grow without end
    inScene = true;
}

void CRenderDeviceRecorder::EndScene() {
    fanBatchOpen_ = false;
    inScene = false;
}

bool CRenderDeviceRecorder::Present() {
    fanBatchOpen_ = false;
    // The count is saved but not reset here, so draws made after EndScene are included, and a
    // second Present without a BeginScene saves at least the same number again.
    lastFrameDrawCalls_ = drawCallsThisFrame_;
    ++framesPresented_;
    return true;
}

void CRenderDeviceRecorder::Record(DrawRecord record) {
    // Callers leave the state unset; it is filled in here, at the moment of the draw.
    record.state = state_;
    const bool isFan = record.kind == DrawRecord::Kind::Fan;
    // As the GL device batches them: a fan joins an open batch made in its state; while every
    // fan is order-free, up to kMaxOrderFreeBatches batches of different states stay open side by side.
    int joined = -1;
    // A fan has three ways to go: join a batch of equal state, open a new one beside the others,
    // or drop them all and start afresh. Order-free states A, B, A give calls 0, 1, 0; if either
    // is not order-free they give 0, 1, 2, because B's arrival drops A's batch.
    bool beside = false;
    if (isFan && fanBatchOpen_) {
        for (const auto& [state, drawCall] : fanBatches_)
            if (state == state_) joined = int(drawCall);
        // Testing the front entry is enough: a second batch is added only when both it and the
        // front are order-free, so a longer list holds nothing else. With 8 batches waiting, a
        // ninth state clears the list and starts alone.
        beside = joined < 0 && fanBatches_.size() < kMaxOrderFreeBatches && OrderFree(state_.renderStates) &&
                 OrderFree(fanBatches_.front().first.renderStates);
    }
    if (joined >= 0) {
        record.drawCall = uint32_t(joined);
    } else {
        record.drawCall = drawCallsThisFrame_++;
        if (isFan && !beside) fanBatches_.clear();
        if (isFan) fanBatches_.emplace_back(state_, record.drawCall);
    }
    // Another kind of draw leaves the old batches in the list, but this flag keeps the next fan
    // from searching them, and that fan then clears them.
    fanBatchOpen_ = isFan;
    records.push_back(std::move(record));
}

void CRenderDeviceRecorder::DrawTriangleFan(const EffectVertex* vertices, uint32_t vertexCount) {
    // Fewer than three vertices make no triangle. The return comes before Record, so a rejected
    // fan leaves the open batches as they were.
    if (!vertices || vertexCount < 3) {
        ++rejectedDraws_;
        return;
    }
    DrawRecord record;
    record.kind = DrawRecord::Kind::Fan;
    // Copied, so the caller may reuse its memory after the call.
    record.vertices.assign(vertices, vertices + vertexCount);
    Record(std::move(record));
}

MeshBufferId CRenderDeviceRecorder::CreateMeshBuffer(const std::vector<MeshVertex>& vertices,
                                                     const std::vector<uint16_t>& indices,
                                                     const std::vector<MeshSubset>& subsets) {
    if (!MeshBufferValid(vertices, indices, subsets)) return 0;
    MeshBufferId id = nextMesh_++;
    meshes_[id] = MeshBufferData{vertices, indices, subsets};
    return id;
}

void CRenderDeviceRecorder::ReleaseMeshBuffer(MeshBufferId mesh) { meshes_.erase(mesh); }

const MeshBufferData* CRenderDeviceRecorder::MeshBuffer(MeshBufferId mesh) const {
    auto it = meshes_.find(mesh);
    return it == meshes_.end() ? nullptr : &it->second;
}

void CRenderDeviceRecorder::DrawMeshSubset(MeshBufferId mesh, uint32_t subset) {
    fanBatchOpen_ = false;  // whether it draws or not, as on the GL device
    const MeshBufferData* data = MeshBuffer(mesh);
    if (!data || subset >= data->subsets.size()) {
        ++rejectedDraws_;
        return;
    }
    DrawRecord record;
    record.kind = DrawRecord::Kind::MeshSubset;
    // The record holds the id and not the geometry, so MeshBuffer can find the data only until the
    // mesh is released.
    record.mesh = mesh;
    record.subset = subset;
    Record(std::move(record));
}

void CRenderDeviceRecorder::DrawSprite(TextureId texture, const RECT& source, const D3DXVECTOR3& center,
                                       const D3DXMATRIX& transform, D3DCOLOR color) {
    // Closed before the check, so even a rejected sprite ends the batch: a fan, a rejected sprite
    // and an equal fan count as two calls.
    fanBatchOpen_ = false;
    if (!TextureImage(texture)) {
        ++rejectedDraws_;
        return;
    }
    DrawRecord record;
    record.kind = DrawRecord::Kind::Sprite;
    record.spriteTexture = texture;
    record.source = source;
    record.center = center;
    record.transform = transform;
    record.color = color;
    Record(std::move(record));
}

// Nothing is rejected here: an empty string is recorded too and takes a draw call of its own.
void CRenderDeviceRecorder::DrawText(int x, int y, const std::string& text, D3DCOLOR color) {
    DrawRecord record;
    record.kind = DrawRecord::Kind::Text;
    record.x = x;
    record.y = y;
    record.text = text;
    record.color = color;
    Record(std::move(record));
}

std::unique_ptr<IRenderDevice> CreateRenderDeviceRecorder() { return std::make_unique<CRenderDeviceRecorder>(); }
