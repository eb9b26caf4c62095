/*
 * Holds a device's state and its textures and meshes in memory, and turns each accepted draw into
 * a DrawRecord instead of pixels. The setters touch no batch: states are compared when a fan
 * arrives, so changing a state and changing it back between two fans costs nothing. The draw
 * methods check their input, fill in their own fields and hand over to Record, which stamps the
 * state and numbers the draw call. BeginScene starts the numbering and the record list afresh, and
 * Present keeps the finished count.
 */
#include "platform/render_recorder.h"

#include <utility>

namespace {

// A missing key reads as 0 and adds no entry, so "never set" and "set to 0" look the same to the
// caller.
uint32_t Lookup(const std::map<uint32_t, uint32_t>& map, uint32_t key) {
    auto it = map.find(key);
    return it == map.end() ? 0 : it->second;
}

}  // namespace

// The vertex format counts too, so a fan cannot join a batch opened under another format even when
// all else is equal.
bool DrawState::operator==(const DrawState& other) const {
    return DeviceState::operator==(other) && fvf == other.fvf;
}

CRenderDeviceRecorder::CRenderDeviceRecorder() = default;

void CRenderDeviceRecorder::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
    state_.renderStates.Set(state, value);
}

uint32_t CRenderDeviceRecorder::GetRenderState(D3DRENDERSTATETYPE state) const { return state_.RenderState(state); }

// Kept outside state_, so these settings neither split a fan batch nor appear in a record. The
// same goes for SetSamplerState.
void CRenderDeviceRecorder::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) {
    if (stage == 0) stageStates_[type] = value;
}

void CRenderDeviceRecorder::SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) {
    if (sampler == 0) samplerStates_[type] = value;
}

void CRenderDeviceRecorder::SetFVF(uint32_t fvf) { state_.fvf = fvf; }

void CRenderDeviceRecorder::SetTransform(D3DTRANSFORMSTATETYPE which, const D3DXMATRIX& m) {
    state_.SetTransform(which, m);
}

D3DXMATRIX CRenderDeviceRecorder::GetTransform(D3DTRANSFORMSTATETYPE which) const {
    return state_.GetTransform(which);
}

void CRenderDeviceRecorder::SetLight(uint32_t index, const D3DLIGHT9& light) {
    lights_[index] = light;
    state_.SetLight(index, light);
}

// lightOn_ remembers every index for LightEnabled, while state_ takes only light 0, so switching
// another light leaves batching as it was.
void CRenderDeviceRecorder::LightEnable(uint32_t index, bool enable) {
    lightOn_[index] = enable;
    state_.LightEnable(index, enable);
}

bool CRenderDeviceRecorder::LightEnabled(uint32_t index) const {
    auto it = lightOn_.find(index);
    return it != lightOn_.end() && it->second;
}

void CRenderDeviceRecorder::SetMaterial(const D3DMATERIAL9& material) { state_.material = material; }

void CRenderDeviceRecorder::SetTexture(uint32_t stage, TextureId texture) { state_.SetTexture(stage, texture); }

uint32_t CRenderDeviceRecorder::TextureStageState(D3DTEXTURESTAGESTATETYPE type) const {
    return Lookup(stageStates_, type);
}

uint32_t CRenderDeviceRecorder::SamplerState(D3DSAMPLERSTATETYPE type) const { return Lookup(samplerStates_, type); }

// Ids count up from 1, which leaves 0 free to mean "no texture". A refused picture uses up no id.
TextureId CRenderDeviceRecorder::CreateTexture(const Image& image) {
    if (!ImageValid(image)) return 0;
    TextureId id = nextTexture_++;
    textures_[id] = image;
    return id;
}

// Only a live texture closes the batches; an unknown id or a second release leaves the fans
// joined. Records already made hold their own copy of the state and so keep the old id.
void CRenderDeviceRecorder::ReleaseTexture(TextureId texture) {
    if (textures_.erase(texture)) fanBatches_.Close();
    state_.TextureReleased(texture);
}

// On failure the two outputs are left untouched.
bool CRenderDeviceRecorder::GetTextureSize(TextureId texture, int* width, int* height) const {
    const Image* image = TextureImage(texture);
    if (!image) return false;
    *width = image->width;
    *height = image->height;
    return true;
}

// The pointer leads into the map's own entry: it stays good while other textures come and go,
// until this one is released.
const Image* CRenderDeviceRecorder::TextureImage(TextureId texture) const {
    auto it = textures_.find(texture);
    return it == textures_.end() ? nullptr : &it->second;
}

void CRenderDeviceRecorder::Clear(D3DCOLOR color, float z) {
    fanBatches_.Close();
    lastClearColor = color;
    lastClearZ = z;
    ++clearCount;
}

void CRenderDeviceRecorder::BeginScene() {
    // An open batch carries a call number of the previous frame, which a fan of the new frame
    // would otherwise take over.
    fanBatches_.Close();
    drawCallsThisFrame_ = 0;
    records.clear();  // a frame's draws only: a long headless run must not grow without end
    inScene = true;
}

void CRenderDeviceRecorder::EndScene() {
    fanBatches_.Close();
    inScene = false;
}

bool CRenderDeviceRecorder::Present() {
    fanBatches_.Close();
    // The running count is not reset here but in BeginScene, so DrawCallsThisFrame still answers
    // after presenting.
    lastFrameDrawCalls_ = drawCallsThisFrame_;
    ++framesPresented_;
    return true;
}

// Example: fans in states A, A, B, with depth writes on, get calls 0, 0, 1; a text then gets 2,
// and another fan in A gets 3. Were A and B both order-free, fans A, B, A would get 0, 1, 0.
void CRenderDeviceRecorder::Record(DrawRecord record) {
    record.state = state_;
    // Fans go into batches as the GL device draws them; any other draw is a call of its own.
    if (record.kind == DrawRecord::Kind::Fan) {
        bool opened = false;
        // The callback is empty because there is nothing to draw: the fans of a closing batch were
        // recorded as they came.
        auto& batch = fanBatches_.Place(state_, &opened, [] {});
        // A reopened batch still holds the number of its last use, so the payload must be set
        // whenever `opened` is true.
        if (opened) batch.payload = drawCallsThisFrame_++;
        record.drawCall = batch.payload;
    } else {
        record.drawCall = drawCallsThisFrame_++;
        // Without this a later fan in the same state would join a batch from before this draw and
        // share its lower number.
        fanBatches_.Close();
    }
    records.push_back(std::move(record));
}

void CRenderDeviceRecorder::DrawTriangleFan(const EffectVertex* vertices, uint32_t vertexCount) {
    // A triangle needs three vertices. A fan dropped here leaves the open batches open, unlike a
    // rejected mesh or sprite.
    if (!vertices || vertexCount < 3) {
        ++rejectedDraws_;
        return;
    }
    DrawRecord record;
    record.kind = DrawRecord::Kind::Fan;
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

// Batches stay open, since fans use no mesh. Records keep the id, but MeshBuffer gives null for it
// from now on.
void CRenderDeviceRecorder::ReleaseMeshBuffer(MeshBufferId mesh) { meshes_.erase(mesh); }

const MeshBufferData* CRenderDeviceRecorder::MeshBuffer(MeshBufferId mesh) const {
    auto it = meshes_.find(mesh);
    return it == meshes_.end() ? nullptr : &it->second;
}

void CRenderDeviceRecorder::DrawMeshSubset(MeshBufferId mesh, uint32_t subset) {
    fanBatches_.Close();  // whether it draws or not, as on the GL device
    const MeshBufferData* data = MeshBuffer(mesh);
    // With two subsets, 0 and 1 are drawn and 2 is rejected; a mesh made without subsets rejects
    // every number.
    if (!data || subset >= data->subsets.size()) {
        ++rejectedDraws_;
        return;
    }
    DrawRecord record;
    record.kind = DrawRecord::Kind::MeshSubset;
    record.mesh = mesh;
    record.subset = subset;
    Record(std::move(record));
}

void CRenderDeviceRecorder::DrawSprite(TextureId texture, const RECT& source, const D3DXVECTOR3& center,
                                       const D3DXMATRIX& transform, D3DCOLOR color) {
    fanBatches_.Close();
    // Texture 0 is rejected here as well, since no picture is stored under it.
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

// Nothing is rejected, so an empty string also counts as a call. Record closes the fan batches.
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
