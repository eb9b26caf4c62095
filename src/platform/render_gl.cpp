#include "platform/render_gl.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/image.h"
#include "platform/render_state.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

namespace {

// Per-vertex lighting as the fixed-function pipeline does it: emissive, plus the light's ambient
// times the material's, plus diffuse times N.L. Effects take their diffuse from the vertex colour
// and have no normal; meshes take it from the material. Depth is remapped to GL's -w..w only
// where clip control is missing.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
uniform mat4 uMatrix;
uniform mat4 uWorld;
uniform bool uLighting;
uniform bool uVertexColor;
uniform bool uHasNormal;
uniform vec4 uMatDiffuse;
uniform vec4 uMatAmbient;
uniform vec4 uMatEmissive;
uniform bool uLightOn;
uniform vec4 uLightDiffuse;
uniform vec4 uLightAmbient;
uniform vec3 uToLight;
uniform bool uRemapDepth;
out vec4 vColor;
out vec2 vUV;
void main() {
    gl_Position = uMatrix * vec4(aPosition, 1.0);
    if (uRemapDepth) gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;
    vec4 diffuse = uVertexColor ? aColor : uMatDiffuse;
    if (uLighting) {
        vec3 lit = uMatEmissive.rgb;
        if (uLightOn) {
            lit += uMatAmbient.rgb * uLightAmbient.rgb;
            vec3 n = mat3(uWorld) * aNormal;
            float len = length(n);
            if (uHasNormal && len > 0.0) lit += diffuse.rgb * uLightDiffuse.rgb * max(dot(n / len, uToLight), 0.0);
        }
        vColor = vec4(clamp(lit, 0.0, 1.0), clamp(diffuse.a, 0.0, 1.0));
    } else {
        vColor = clamp(diffuse, 0.0, 1.0);
    }
    vUV = aUV;
}
)";

const char* kFragmentShader = R"(#version 330 core
uniform sampler2D uTexture;
in vec4 vColor;
in vec2 vUV;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUV) * vColor; }
)";

enum Uniform {
    kMatrix, kWorld, kLighting, kVertexColor, kHasNormal, kMatDiffuse, kMatAmbient, kMatEmissive,
    kLightOn, kLightDiffuse, kLightAmbient, kToLight, kRemapDepth, kTextureUnit, kUniformCount
};
const char* const kUniformNames[kUniformCount] = {
    "uMatrix", "uWorld", "uLighting", "uVertexColor", "uHasNormal", "uMatDiffuse", "uMatAmbient", "uMatEmissive",
    "uLightOn", "uLightDiffuse", "uLightAmbient", "uToLight", "uRemapDepth", "uTexture",
};

enum Attribute : GLuint { kPosition = 0, kNormal = 1, kColor = 2, kUV = 3 };

struct BlendFactor {
    uint32_t d3d;
    GLenum gl;
};
const BlendFactor kBlendFactors[] = {
    {D3DBLEND_ZERO, GL_ZERO},
    {D3DBLEND_ONE, GL_ONE},
    {D3DBLEND_SRCCOLOR, GL_SRC_COLOR},
    {D3DBLEND_INVSRCCOLOR, GL_ONE_MINUS_SRC_COLOR},
    {D3DBLEND_SRCALPHA, GL_SRC_ALPHA},
    {D3DBLEND_INVSRCALPHA, GL_ONE_MINUS_SRC_ALPHA},
    {7, GL_DST_ALPHA},  // D3DBLEND_DESTALPHA
    {8, GL_ONE_MINUS_DST_ALPHA},
    {9, GL_DST_COLOR},
    {10, GL_ONE_MINUS_DST_COLOR},
    {11, GL_SRC_ALPHA_SATURATE},
};

GLenum GlBlend(uint32_t d3d, GLenum otherwise) {
    for (const BlendFactor& f : kBlendFactors) {
        if (f.d3d == d3d) return f.gl;
    }
    return otherwise;
}

void SetColor(GLint location, const D3DCOLORVALUE& c) { glUniform4f(location, c.r, c.g, c.b, c.a); }

void SetMatrix(GLint location, const D3DXMATRIX& m) {
    // D3DX keeps row vectors in rows; read as GL's columns that is the transpose GL multiplies
    // column vectors with, so M * v in the shader is v * M here.
    glUniformMatrix4fv(location, 1, GL_FALSE, &m.m[0][0]);
}

// Pixel space of the 640 x 480 frame, y down, to clip space.
D3DXMATRIX ScreenMatrix() {
    D3DXMATRIX m;
    m.m[0][0] = 2.0f / kScreenWidth;
    m.m[1][1] = -2.0f / kScreenHeight;
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    return m;
}

D3DXVECTOR3 TransformPoint(float x, float y, const D3DXMATRIX& m) {
    return {x * m.m[0][0] + y * m.m[1][0] + m.m[3][0], x * m.m[0][1] + y * m.m[1][1] + m.m[3][1],
            x * m.m[0][2] + y * m.m[1][2] + m.m[3][2]};
}

GLuint CompileShader(GLenum type, const char* source, std::string* error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    *error = std::string("the shader does not compile: ") + log;
    glDeleteShader(shader);
    return 0;
}

constexpr size_t kMaxTextChars = 1024;

}  // namespace

Letterbox FitFrame(int width, int height) {
    double scale = std::min(width / double(kScreenWidth), height / double(kScreenHeight));
    if (scale <= 0) return {};
    // Whole multiples keep every pixel the same size; only a window smaller than the frame shrinks it.
    if (scale >= 1) scale = std::floor(scale);
    return {scale, (width - kScreenWidth * scale) / 2, (height - kScreenHeight * scale) / 2};
}

// --- lifetime -------------------------------------------------------------------------------

CRenderDeviceGL::CRenderDeviceGL(SDL_Window* window, void* context) : window_(window), context_(context) {}

std::unique_ptr<CRenderDeviceGL> CRenderDeviceGL::Create(SDL_Window* window, void* context, std::string* error) {
#if defined(__GLIBC__)
    // A software rasteriser keeps every texture in this process's heap, and each room brings
    // pictures of several megabytes that are decoded, uploaded and dropped. Left to itself glibc
    // raises the size above which a block gets a mapping of its own to the largest one freed so
    // far, and then keeps up to twice that unused at the heap's top; at a fixed size, large blocks
    // are mapped and go back to the system as soon as they are freed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    std::unique_ptr<CRenderDeviceGL> device(new CRenderDeviceGL(window, context));
    if (!device->Init(error)) return nullptr;
    device->WarmUp();
    return device;
}

CRenderDeviceGL::~CRenderDeviceGL() {
    if (!context_) return;
    SDL_GL_MakeCurrent(window_, context_);
    for (auto& [id, texture] : textures_) glDeleteTextures(1, &texture.name);
    for (auto& [id, mesh] : meshes_) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteBuffers(1, &mesh.ibo);
    }
    if (program_) glDeleteProgram(program_);
    glDeleteTextures(1, &white_);
    glDeleteSamplers(1, &wrapSampler_);
    glDeleteSamplers(1, &clampSampler_);
    glDeleteVertexArrays(1, &streamVao_);
    glDeleteBuffers(1, &streamVbo_);
    for (Frame& frame : frames_) {
        glDeleteFramebuffers(1, &frame.fbo);
        glDeleteRenderbuffers(1, &frame.color);
    }
    glDeleteTextures(1, &frameDepth_);
    ReleaseHalfLayer();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

bool CRenderDeviceGL::Init(std::string* error) {
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        *error = "OpenGL 3.3 is needed, the driver offers " + Describe();
        return false;
    }
    // Direct3D's depth runs 0..1 in clip space; where GL can be told so, depth precision is kept.
    clipControl_ = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    texStorage_ = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
    if (clipControl_) glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    const GLubyte* renderer = glGetString(GL_RENDERER);
    const std::string rendererName = renderer ? reinterpret_cast<const char*>(renderer) : "";
    softwareRenderer_ = rendererName.find("llvmpipe") != std::string::npos ||
                        rendererName.find("softpipe") != std::string::npos ||
                        rendererName.find("swrast") != std::string::npos;
    if (!MakeProgram(error) || !MakeFrameBuffers(error)) return false;
    MakeStreamBuffer();

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    // Textures repeat as Direct3D's wrap addressing does; sprites clamp so their edges stay clean.
    glGenSamplers(1, &wrapSampler_);
    glGenSamplers(1, &clampSampler_);
    for (GLuint sampler : {wrapSampler_, clampSampler_}) {
        GLint wrap = sampler == wrapSampler_ ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
    }

    // Values the shader sees for the attribute a layout lacks (effects: no normal; meshes: white).
    glVertexAttrib3f(kNormal, 0, 0, 0);
    glVertexAttrib4f(kColor, 1, 1, 1, 1);
    glViewport(0, 0, kScreenWidth, kScreenHeight);
    GLenum status = glGetError();
    if (status != GL_NO_ERROR) {
        *error = "OpenGL reported error " + std::to_string(status) + " while setting up";
        return false;
    }
    return true;
}

bool CRenderDeviceGL::MakeProgram(std::string* error) {
    GLuint vs = CompileShader(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return false;
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        *error = std::string("the shaders do not link: ") + log;
        return false;
    }
    for (int i = 0; i < kUniformCount; ++i) uniforms_[i] = glGetUniformLocation(program_, kUniformNames[i]);
    glUseProgram(program_);
    glUniform1i(uniforms_[kTextureUnit], 0);
    glUniform1i(uniforms_[kRemapDepth], clipControl_ ? 0 : 1);
    return true;
}

bool CRenderDeviceGL::MakeFrameBuffers(std::string* error) {
    glGenTextures(1, &frameDepth_);
    glBindTexture(GL_TEXTURE_2D, frameDepth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kScreenWidth, kScreenHeight, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    bool complete = true;
    for (Frame& frame : frames_) {
        glGenRenderbuffers(1, &frame.color);
        glBindRenderbuffer(GL_RENDERBUFFER, frame.color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kScreenWidth, kScreenHeight);
        glGenFramebuffers(1, &frame.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, frame.fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frame.color);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, frameDepth_, 0);
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, frames_[drawing_].fbo);
    if (!complete) {
        *error = "the 640 x 480 frame buffer cannot be made";
        return false;
    }
    return true;
}

// Draws are about to land on the presented picture: move to the other frame first, with a copy of
// the picture when it is to be drawn over rather than cleared.
void CRenderDeviceGL::DrawOnNewFrame(bool keepPicture) {
    if (drawing_ != presented_) return;
    const int next = 1 - drawing_;
    if (keepPicture) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frames_[drawing_].fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frames_[next].fbo);
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, kScreenWidth, kScreenHeight, 0, 0, kScreenWidth, kScreenHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    drawing_ = next;
    glBindFramebuffer(GL_FRAMEBUFFER, frames_[drawing_].fbo);
}

void CRenderDeviceGL::MakeStreamBuffer() {
    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamVbo_);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    const GLsizei stride = sizeof(EffectVertex);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    // 0xAARRGGBB in memory is B, G, R, A: GL reads that order directly.
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(kUV);
    glVertexAttribPointer(kUV, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16));
}

std::string CRenderDeviceGL::Describe() const {
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_VERSION) + " on " + text(GL_RENDERER);
}

// --- state ----------------------------------------------------------------------------------

void CRenderDeviceGL::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
    state_.renderStates.Set(state, value);
}

uint32_t CRenderDeviceGL::GetRenderState(D3DRENDERSTATETYPE state) const { return state_.RenderState(state); }

void CRenderDeviceGL::SetTransform(D3DTRANSFORMSTATETYPE which, const D3DXMATRIX& m) { state_.SetTransform(which, m); }

D3DXMATRIX CRenderDeviceGL::GetTransform(D3DTRANSFORMSTATETYPE which) const { return state_.GetTransform(which); }

void CRenderDeviceGL::SetLight(uint32_t index, const D3DLIGHT9& light) { state_.SetLight(index, light); }

void CRenderDeviceGL::LightEnable(uint32_t index, bool enable) { state_.LightEnable(index, enable); }

void CRenderDeviceGL::SetTexture(uint32_t stage, TextureId texture) { state_.SetTexture(stage, texture); }

void CRenderDeviceGL::ApplyStates(const DeviceState& state) {
    if (state.RenderState(D3DRS_ZENABLE)) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);  // Direct3D's default comparison
    glDepthMask(state.RenderState(D3DRS_ZWRITEENABLE) ? GL_TRUE : GL_FALSE);
    if (state.RenderState(D3DRS_ALPHABLENDENABLE)) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    glBlendFunc(GlBlend(state.RenderState(D3DRS_SRCBLEND), GL_ONE),
                GlBlend(state.RenderState(D3DRS_DESTBLEND), GL_ZERO));
    // The frame is never flipped, so clockwise on screen is clockwise in GL's window space.
    switch (state.RenderState(D3DRS_CULLMODE)) {
        case D3DCULL_CW:
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CCW);
            break;
        case D3DCULL_CCW:
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CW);
            break;
        default: glDisable(GL_CULL_FACE); break;
    }
    glCullFace(GL_BACK);
}

void CRenderDeviceGL::ApplyScreenStates() {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
}

void CRenderDeviceGL::SetShaderState(Source source, const DeviceState& state, const D3DXMATRIX& matrix,
                                     TextureId texture, bool clampTexture) {
    const bool lit = source != Source::Screen && state.RenderState(D3DRS_LIGHTING) != 0;
    SetMatrix(uniforms_[kMatrix], matrix);
    SetMatrix(uniforms_[kWorld], state.world);
    glUniform1i(uniforms_[kLighting], lit);
    glUniform1i(uniforms_[kVertexColor], source != Source::Mesh);
    glUniform1i(uniforms_[kHasNormal], source == Source::Mesh);
    SetColor(uniforms_[kMatDiffuse], state.material.Diffuse);
    SetColor(uniforms_[kMatAmbient], state.material.Ambient);
    SetColor(uniforms_[kMatEmissive], state.material.Emissive);
    glUniform1i(uniforms_[kLightOn], state.lightEnabled);
    SetColor(uniforms_[kLightDiffuse], state.light.Diffuse);
    SetColor(uniforms_[kLightAmbient], state.light.Ambient);
    // The light's direction is where it travels; N.L wants the way back to it.
    D3DXVECTOR3 d = -state.light.Direction;
    float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (len > 0) d = d / len;
    glUniform3f(uniforms_[kToLight], d.x, d.y, d.z);

    auto it = textures_.find(texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, it == textures_.end() ? white_ : it->second.name);
    glBindSampler(0, clampTexture ? clampSampler_ : wrapSampler_);
}

// --- textures and meshes --------------------------------------------------------------------

TextureId CRenderDeviceGL::CreateTexture(const Image& image) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (!ImageValid(image) || image.width > maxSize || image.height > maxSize) return 0;
    Texture texture{0, image.width, image.height};
    glGenTextures(1, &texture.name);
    glBindTexture(GL_TEXTURE_2D, texture.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The whole chain is allocated at once where the driver can: given the levels one by one, a
    // driver first makes storage for the top level alone and copies it into a new allocation of
    // the full chain when the next level arrives, so a large texture briefly takes twice its room.
    int levels = 1;
    for (int side = std::max(image.width, image.height); side > 1; side /= 2) ++levels;
    if (texStorage_) glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, image.width, image.height);
    const auto upload = [this](int n, const Image& level) {
        // Rows top first, as Direct3D's v = 0 expects: uploaded as they are.
        if (texStorage_)
            glTexSubImage2D(GL_TEXTURE_2D, n, 0, 0, level.width, level.height, GL_RGBA, GL_UNSIGNED_BYTE,
                            level.rgba.data());
        else
            glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         level.rgba.data());
    };
    upload(0, image);
    // The mip chain is made on the CPU with the filter glGenerateMipmap applies: on a software
    // rasteriser, generating it would compile and run a blit shader for every texture. Only the
    // level being made and the one it is made from are held here; the driver keeps the rest.
    const Image* larger = &image;
    Image level;
    for (int n = 1; n < levels; ++n) {
        level = HalfSize(*larger);
        larger = &level;
        upload(n, level);
    }
    TextureId id = nextTexture_++;
    textures_[id] = texture;
    return id;
}

void CRenderDeviceGL::ReleaseTexture(TextureId texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    FlushFans();
    glDeleteTextures(1, &it->second.name);
    textures_.erase(it);
    state_.TextureReleased(texture);
}

bool CRenderDeviceGL::GetTextureSize(TextureId texture, int* width, int* height) const {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return false;
    *width = it->second.width;
    *height = it->second.height;
    return true;
}

MeshBufferId CRenderDeviceGL::CreateMeshBuffer(const std::vector<MeshVertex>& vertices,
                                               const std::vector<uint16_t>& indices,
                                               const std::vector<MeshSubset>& subsets) {
    if (!MeshBufferValid(vertices, indices, subsets)) return 0;
    MeshBuffer mesh;
    mesh.subsets = subsets;
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glGenBuffers(1, &mesh.ibo);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(MeshVertex)), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(kUV);
    glVertexAttribPointer(kUV, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
    glBindVertexArray(0);
    MeshBufferId id = nextMesh_++;
    meshes_[id] = std::move(mesh);
    return id;
}

void CRenderDeviceGL::ReleaseMeshBuffer(MeshBufferId id) {
    auto it = meshes_.find(id);
    if (it == meshes_.end()) return;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    meshes_.erase(it);
}

// --- frame ----------------------------------------------------------------------------------

void CRenderDeviceGL::BeginScene() {
    FlushFans();
    drawCalls_ = 0;
}

void CRenderDeviceGL::Clear(D3DCOLOR color, float z) {
    FlushFans();
    DrawOnNewFrame(false);
    glBindFramebuffer(GL_FRAMEBUFFER, frames_[drawing_].fbo);
    glViewport(0, 0, kScreenWidth, kScreenHeight);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);  // a clear obeys the write mask; Direct3D's ignores ZWRITEENABLE
    auto channel = [color](int shift) { return float((color >> shift) & 0xFF) / 255.0f; };
    glClearColor(channel(16), channel(8), channel(0), channel(24));
    glClearDepth(std::clamp(z, 0.0f, 1.0f));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool CRenderDeviceGL::Present() {
    FlushFans();
    presented_ = drawing_;

    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frames_[presented_].fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const Letterbox box = FitFrame(width, height);
    auto at = [](double v) { return GLint(std::lround(v)); };
    const GLint x0 = at(box.offsetX), y0 = at(box.offsetY);
    const GLint x1 = at(box.offsetX + kScreenWidth * box.scale), y1 = at(box.offsetY + kScreenHeight * box.scale);
    // Black bars only where the frame leaves some of the window uncovered.
    if (box.scale <= 0 || x0 > 0 || y0 > 0 || x1 < width || y1 < height) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // At its own size the frame is copied texel for texel; a scaled one is filtered.
    if (box.scale > 0)
        glBlitFramebuffer(0, 0, kScreenWidth, kScreenHeight, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT,
                          box.scale == 1 ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(window_);
    glBindFramebuffer(GL_FRAMEBUFFER, frames_[drawing_].fbo);
    return CheckErrors();
}

bool CRenderDeviceGL::CheckErrors() {
    bool clean = true;
    for (GLenum status; (status = glGetError()) != GL_NO_ERROR;) {
        clean = false;
        if (reportedErrors_.insert(status).second) {
            std::fprintf(stderr, "SilverMoth: OpenGL reported error 0x%04X during a frame\n", unsigned(status));
        }
    }
    return clean;
}

bool CRenderDeviceGL::ReadFrame(Image* out) {
    FlushFans();
    if (presented_ < 0) return false;
    out->width = kScreenWidth;
    out->height = kScreenHeight;
    out->rgba.resize(size_t(kScreenWidth) * kScreenHeight * 4);
    std::vector<uint8_t> bottomUp(out->rgba.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frames_[presented_].fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kScreenWidth, kScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, frames_[drawing_].fbo);
    const size_t row = size_t(kScreenWidth) * 4;
    for (int y = 0; y < kScreenHeight; ++y) {
        std::memcpy(&out->rgba[y * row], &bottomUp[(kScreenHeight - 1 - y) * row], row);
    }
    // What reaches the screen has no alpha; a saved picture must not come out see-through.
    for (size_t i = 3; i < out->rgba.size(); i += 4) out->rgba[i] = 255;
    return true;
}

// --- drawing --------------------------------------------------------------------------------

void CRenderDeviceGL::DrawStream(const EffectVertex* vertices, uint32_t count, uint32_t mode) {
    DrawOnNewFrame(true);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * sizeof(EffectVertex)), vertices, GL_STREAM_DRAW);
    glDrawArrays(mode, 0, GLsizei(count));
    CountDraw();
}

// A software rasteriser (llvmpipe) starts on the queued draws only when they are flushed, which
// would otherwise be at the end of the frame: handing them over every few draws lets its threads
// fill pixels while this one is still issuing the rest. The picture is the same.
void CRenderDeviceGL::CountDraw() {
    constexpr uint32_t kDrawsPerFlush = 20;
    if (++drawCalls_ % kDrawsPerFlush == 0) glFlush();
}

void CRenderDeviceGL::DrawTriangleFan(const EffectVertex* vertices, uint32_t vertexCount) {
    if (!vertices || vertexCount < 3) return;
    bool opened = false;
    std::vector<EffectVertex>& triangles = fanBatches_.Place(state_, &opened, [this] { FlushFans(); }).payload;
    // The fan's triangles (0, i, i + 1) keep its winding, so culling sees them as it would the fan.
    for (uint32_t i = 1; i + 1 < vertexCount; ++i) {
        triangles.insert(triangles.end(), {vertices[0], vertices[i], vertices[i + 1]});
    }
}

void CRenderDeviceGL::FlushFans() {
    for (auto& batch : fanBatches_) {
        const DeviceState& state = batch.state;
        if (FaintAtHalf(state)) {
            DrawFaintAtHalf(state, batch.payload);
            batch.payload.clear();
            continue;
        }
        SetShaderState(Source::Effect, state, state.WorldViewProjection(), state.texture, false);
        ApplyStates(state);
        DrawStream(batch.payload.data(), uint32_t(batch.payload.size()), GL_TRIANGLES);
        batch.payload.clear();
    }
    fanBatches_.Close();
}

void CRenderDeviceGL::DrawMeshSubset(MeshBufferId id, uint32_t subset) {
    FlushFans();
    auto it = meshes_.find(id);
    if (it == meshes_.end() || subset >= it->second.subsets.size()) return;
    const MeshSubset& range = it->second.subsets[subset];
    if (range.faceCount == 0) return;
    SetShaderState(Source::Mesh, state_, state_.WorldViewProjection(), state_.texture, false);
    ApplyStates(state_);
    DrawOnNewFrame(true);
    glBindVertexArray(it->second.vao);
    glDrawElements(GL_TRIANGLES, GLsizei(range.faceCount * 3), GL_UNSIGNED_SHORT,
                   reinterpret_cast<void*>(size_t(range.faceStart) * 3 * sizeof(uint16_t)));
    CountDraw();
}

void CRenderDeviceGL::DrawScreenTriangles(const std::vector<EffectVertex>& vertices, TextureId texture, bool clamp) {
    if (vertices.empty()) return;
    SetShaderState(Source::Screen, state_, ScreenMatrix(), texture, clamp);
    ApplyScreenStates();
    DrawStream(vertices.data(), uint32_t(vertices.size()), GL_TRIANGLES);
}

void CRenderDeviceGL::DrawSprite(TextureId texture, const RECT& source, const D3DXVECTOR3& center,
                                 const D3DXMATRIX& transform, D3DCOLOR color) {
    FlushFans();
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    // Sprites blend by their alpha: at 0 every pixel stays as it was (the fade while nothing
    // fades), and the rasteriser would still blend the whole screen for it.
    if ((color >> 24) == 0) return;
    const float tw = float(it->second.width), th = float(it->second.height);
    const float w = float(source.right - source.left), h = float(source.bottom - source.top);
    // Corners of the source rectangle with `center` at the origin, then into screen pixels.
    const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    EffectVertex quad[4];
    for (int i = 0; i < 4; ++i) {
        D3DXVECTOR3 p = TransformPoint(corners[i][0] - center.x, corners[i][1] - center.y, transform);
        quad[i] = {p.x, p.y, 0.0f, color, (source.left + corners[i][0]) / tw, (source.top + corners[i][1]) / th};
    }
    DrawScreenTriangles({quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]}, texture, true);
}

void CRenderDeviceGL::DrawText(int x, int y, const std::string& text, D3DCOLOR color) {
    // The debug font is about twice the height of the built-in one; drawn at its scale, doubled.
    constexpr float kScale = 2.0f;
    FlushFans();
    // The built-in font knows printable ASCII only (and would read outside its table otherwise).
    std::string line = text.substr(0, kMaxTextChars);
    for (char& c : line) {
        if (c != '\n' && (c < 32 || c > 126)) c = '?';
    }
    std::vector<char> buffer(line.size() * 300 + 64);
    struct FontVertex {
        float x, y, z;
        unsigned char color[4];
    };
    static_assert(sizeof(FontVertex) == 16);
    int quads = stb_easy_font_print(0, 0, line.data(), nullptr, buffer.data(), int(buffer.size()));
    std::vector<EffectVertex> triangles;
    triangles.reserve(size_t(quads) * 6);
    for (int q = 0; q < quads; ++q) {
        for (int corner : {0, 1, 2, 0, 2, 3}) {
            FontVertex v;
            std::memcpy(&v, &buffer[(size_t(q) * 4 + corner) * sizeof(FontVertex)], sizeof v);
            triangles.push_back({x + v.x * kScale, y + v.y * kScale, 0.0f, color, 0.0f, 0.0f});
        }
    }
    DrawScreenTriangles(triangles, 0, true);
    if (triangles.empty()) ++drawCalls_;  // a blank line is still a draw call
}

// --- faint layers at half resolution --------------------------------------------------------

namespace {

constexpr int kHalfWidth = kScreenWidth / 2, kHalfHeight = kScreenHeight / 2;

// One triangle over the whole frame; the scissor keeps it to the layers' rectangle.
const char* kCompositeVertexShader = R"(#version 330 core
void main() {
    gl_Position = vec4(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0, 0.0, 1.0);
}
)";

// The frame's depth at half size, each sample from its two by two pixels: the nearest of them
// and the furthest in turn, as the squares of a chessboard. A nearer object thinner than a sample
// (the fan's wire) and a gap in one (between the character's arm and body) so both keep samples
// of their own depth within one sample of every pixel, and the layers' stack behind each of them
// is drawn somewhere near; on an even surface the two are the same.
const char* kDepthHalfFragmentShader = R"(#version 330 core
uniform sampler2D uFrameDepth;
void main() {
    ivec2 cell = ivec2(gl_FragCoord.xy);
    ivec2 p = 2 * cell;
    float a = texelFetch(uFrameDepth, p, 0).r, b = texelFetch(uFrameDepth, p + ivec2(1, 0), 0).r;
    float c = texelFetch(uFrameDepth, p + ivec2(0, 1), 0).r, d = texelFetch(uFrameDepth, p + ivec2(1, 1), 0).r;
    gl_FragDepth = ((cell.x + cell.y) & 1) == 0 ? min(min(a, b), min(c, d)) : max(max(a, b), max(c, d));
}
)";

// The half-size target holds the layers' premultiplied colour and, in alpha, how much of what lay
// under them they hide. Each frame pixel takes the four half-size samples around it, bilinearly
// weighted, but only those whose depth is its own (within a margin that grows with distance, as
// depth steps do): at the edge of a nearer object the samples of what lies behind it are left
// out, and the other way round. When none of the four match, the sample nearest in depth among
// the nine around its own stands in. A software rasteriser runs every branch of the shader for a
// whole block of pixels, so each further ring searched costs every pixel of the layers: a hole of
// a pixel in something nearer (between the character's arm and body) can keep the undarkened
// floor of the frame, where wider searches cost 5 ms a frame.
const char* kCompositeFragmentShader = R"(#version 330 core
uniform sampler2D uFrameDepth;
uniform sampler2D uHalfDepth;
uniform sampler2D uHalfColor;
uniform ivec4 uHalfBounds;  // the samples drawn this time: first x, y, last x, y
out vec4 fragColor;
void main() {
    float depth = texelFetch(uFrameDepth, ivec2(gl_FragCoord.xy), 0).r;
    vec2 at = gl_FragCoord.xy * 0.5 - 0.5;
    ivec2 base = ivec2(floor(at));
    vec2 f = at - vec2(base);
    ivec2 first = uHalfBounds.xy, last = uHalfBounds.zw;
    float margin = 0.02 * (1.0 - depth) + 1e-6;
    ivec2 t0 = clamp(base, first, last), t1 = clamp(base + ivec2(1, 0), first, last);
    ivec2 t2 = clamp(base + ivec2(0, 1), first, last), t3 = clamp(base + ivec2(1, 1), first, last);
    vec4 d = abs(vec4(texelFetch(uHalfDepth, t0, 0).r, texelFetch(uHalfDepth, t1, 0).r,
                      texelFetch(uHalfDepth, t2, 0).r, texelFetch(uHalfDepth, t3, 0).r) - depth);
    vec4 w = vec4((1.0 - f.x) * (1.0 - f.y), f.x * (1.0 - f.y), (1.0 - f.x) * f.y, f.x * f.y);
    vec4 near = step(d, vec4(margin));
    if (dot(near, w) > 0.0) {
        vec4 pick = near * w / dot(near, w);
        fragColor = pick.x * texelFetch(uHalfColor, t0, 0) + pick.y * texelFetch(uHalfColor, t1, 0) +
                    pick.z * texelFetch(uHalfColor, t2, 0) + pick.w * texelFetch(uHalfColor, t3, 0);
        return;
    }
    ivec2 own = ivec2(gl_FragCoord.xy) / 2;
    ivec2 best = clamp(own, first, last);
    float nearest = 2.0;
    for (int k = 0; k < 9; ++k) {
        ivec2 texel = clamp(own + ivec2(k % 3 - 1, k / 3 - 1), first, last);
        float step = abs(texelFetch(uHalfDepth, texel, 0).r - depth);
        if (step < nearest) {
            nearest = step;
            best = texel;
        }
    }
    fragColor = texelFetch(uHalfColor, best, 0);
}
)";

enum HalfUnit : GLint { kFrameDepthUnit = 1, kHalfDepthUnit = 2, kHalfColorUnit = 3 };

// The rectangle of the frame (pixels, y up as GL counts, right and top exclusive) the batch's
// triangles can cover, widened by a little and to even edges so it lands on whole half-size
// samples. Each triangle is cut at a plane just before the eye first, as the rasteriser clips it,
// so a layer reaching behind the eye only counts with what lies in front.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = kScreenWidth, y1 = kScreenHeight;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

PixelRect ScreenBounds(const std::vector<EffectVertex>& triangles, const D3DXMATRIX& m) {
    constexpr float kNearW = 1e-4f;
    struct Clip {
        float x, y, w;
    };
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    auto add = [&](float x, float y, float w) {
        const float px = (x / w * 0.5f + 0.5f) * kScreenWidth, py = (y / w * 0.5f + 0.5f) * kScreenHeight;
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
    };
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        Clip c[3];
        for (int i = 0; i < 3; ++i) {
            const EffectVertex& v = triangles[t + size_t(i)];
            c[i] = {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0],
                    v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1],
                    v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + m.m[3][3]};
        }
        for (int i = 0; i < 3; ++i) {
            const Clip& a = c[i];
            const Clip& b = c[(i + 1) % 3];
            if (a.w >= kNearW) add(a.x, a.y, a.w);
            if ((a.w >= kNearW) != (b.w >= kNearW)) {  // the edge crosses the plane: where it does
                const float f = (kNearW - a.w) / (b.w - a.w);
                add(a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), kNearW);
            }
        }
    }
    if (!(maxX >= minX) || !(maxY >= minY)) return PixelRect{0, 0, 0, 0};
    constexpr float kPad = 3;
    auto even = [](float v, bool up, int limit) {
        const float clamped = std::clamp(v, 0.0f, float(limit));
        const int whole = up ? int(std::ceil(clamped)) : int(std::floor(clamped));
        return std::clamp(up ? (whole + 1) / 2 * 2 : whole / 2 * 2, 0, limit);
    };
    return {even(minX - kPad, false, kScreenWidth), even(minY - kPad, false, kScreenHeight),
            even(maxX + kPad, true, kScreenWidth), even(maxY + kPad, true, kScreenHeight)};
}

}  // namespace

bool CRenderDeviceGL::FaintAtHalf(const DeviceState& state) const {
    if (!state.faintLayer || (half_.tried && !half_.ready)) return false;
    const EffectsMode mode = EffectsChoice();
    if (mode == EffectsMode::Full || (mode == EffectsMode::Auto && !softwareRenderer_)) return false;
    // The target can only hold a stack drawn with the ordinary blend, over depth it leaves alone.
    return state.RenderState(D3DRS_ALPHABLENDENABLE) != 0 && state.RenderState(D3DRS_SRCBLEND) == D3DBLEND_SRCALPHA &&
           state.RenderState(D3DRS_DESTBLEND) == D3DBLEND_INVSRCALPHA && state.RenderState(D3DRS_ZWRITEENABLE) == 0;
}

bool CRenderDeviceGL::MakeHalfLayer() {
    if (half_.tried) return half_.ready;
    half_.tried = true;
    auto texture = [](GLenum internal, GLenum format, GLenum type) {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), kHalfWidth, kHalfHeight, 0, format, type, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return name;
    };
    half_.color = texture(GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT);
    half_.depth = texture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
    glGenFramebuffers(1, &half_.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, half_.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, half_.color, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, half_.depth, 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    for (int i = 0; i < 2; ++i) {
        glGenFramebuffers(1, &half_.frameColorOnly[i]);
        glBindFramebuffer(GL_FRAMEBUFFER, half_.frameColorOnly[i]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frames_[i].color);
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, frames_[drawing_].fbo);

    std::string error;
    // Both passes cover the frame with one triangle and read the textures by unit.
    const auto link = [&error](const char* fragment) -> GLuint {
        GLuint vs = CompileShader(GL_VERTEX_SHADER, kCompositeVertexShader, &error);
        GLuint fs = vs ? CompileShader(GL_FRAGMENT_SHADER, fragment, &error) : 0;
        GLuint program = 0;
        if (vs && fs) {
            program = glCreateProgram();
            glAttachShader(program, vs);
            glAttachShader(program, fs);
            glLinkProgram(program);
            GLint ok = 0;
            glGetProgramiv(program, GL_LINK_STATUS, &ok);
            if (!ok) error = "the faint layers' shaders do not link";
            glUseProgram(program);
            for (const auto& [name, unit] : {std::pair{"uFrameDepth", kFrameDepthUnit},
                                              std::pair{"uHalfDepth", kHalfDepthUnit},
                                              std::pair{"uHalfColor", kHalfColorUnit}}) {
                const GLint at = glGetUniformLocation(program, name);
                if (at >= 0) glUniform1i(at, unit);
            }
        }
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return program;
    };
    half_.depthProgram = link(kDepthHalfFragmentShader);
    if (error.empty()) half_.program = link(kCompositeFragmentShader);
    if (half_.program) half_.boundsUniform = glGetUniformLocation(half_.program, "uHalfBounds");
    glUseProgram(program_);
    glGenVertexArrays(1, &half_.vao);
    if (!complete && error.empty()) error = "the half-size target cannot be made";
    if (!error.empty()) {
        // The layers are then drawn at full size, as on graphics hardware.
        std::fprintf(stderr, "SilverMoth: faint layers drawn at full size: %s\n", error.c_str());
        ReleaseHalfLayer();
        half_.tried = true;
        return false;
    }
    half_.ready = true;
    return true;
}

void CRenderDeviceGL::ReleaseHalfLayer() {
    glDeleteFramebuffers(1, &half_.fbo);
    glDeleteFramebuffers(2, half_.frameColorOnly.data());
    glDeleteTextures(1, &half_.color);
    glDeleteTextures(1, &half_.depth);
    if (half_.program) glDeleteProgram(half_.program);
    if (half_.depthProgram) glDeleteProgram(half_.depthProgram);
    glDeleteVertexArrays(1, &half_.vao);
    half_ = HalfLayer{};
}

void CRenderDeviceGL::DrawFaintAtHalf(const DeviceState& state, const std::vector<EffectVertex>& triangles) {
    const D3DXMATRIX matrix = state.WorldViewProjection();
    const PixelRect box = ScreenBounds(triangles, matrix);
    // The half-size target is read back into the frame in the middle of it, which makes the
    // rasteriser finish what was drawn so far first: a stack over a small part of the frame costs
    // less drawn as it is.
    const int area = (box.x1 - box.x0) * (box.y1 - box.y0);
    if (area < kScreenWidth * kScreenHeight / 4 || !MakeHalfLayer()) {
        SetShaderState(Source::Effect, state, matrix, state.texture, false);
        ApplyStates(state);
        DrawStream(triangles.data(), uint32_t(triangles.size()), GL_TRIANGLES);
        return;
    }
    DrawOnNewFrame(true);
    const GLint hx0 = box.x0 / 2, hy0 = box.y0 / 2, hx1 = box.x1 / 2, hy1 = box.y1 / 2;

    const std::array<std::pair<GLint, GLuint>, 3> inputs = {
        {{kFrameDepthUnit, frameDepth_}, {kHalfDepthUnit, half_.depth}, {kHalfColorUnit, half_.color}}};
    for (const auto& [unit, name] : inputs) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, unit == kFrameDepthUnit ? name : 0);
        glBindSampler(GLuint(unit), 0);
    }

    // The frame's depth at half size under the layers' rectangle (the frame's own depth is only
    // read: the half-size target has its own).
    glBindFramebuffer(GL_FRAMEBUFFER, half_.fbo);
    glViewport(0, 0, kHalfWidth, kHalfHeight);
    glEnable(GL_SCISSOR_TEST);
    glScissor(hx0, hy0, hx1 - hx0, hy1 - hy0);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(half_.depthProgram);
    glBindVertexArray(half_.vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glUseProgram(program_);

    // Cleared to nothing over nothing hidden, then the stack: the colour blends as on the frame,
    // and alpha as a + A (1 - a), so 1 - A is what of the frame shows through all of it.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    SetShaderState(Source::Effect, state, matrix, state.texture, false);
    ApplyStates(state);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(triangles.size() * sizeof(EffectVertex)), triangles.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(triangles.size()));

    // Over the frame: frame (1 - A) + colour, which is what the layers one by one would leave.
    glBindFramebuffer(GL_FRAMEBUFFER, half_.frameColorOnly[drawing_]);
    glViewport(0, 0, kScreenWidth, kScreenHeight);
    glScissor(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const auto& [unit, name] : inputs) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, name);
    }
    glUseProgram(half_.program);
    // Outside the rectangle the target holds an earlier frame's layers.
    glUniform4i(half_.boundsUniform, hx0, hy0, hx1 - 1, hy1 - 1);
    glBindVertexArray(half_.vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    // Back as the other draws expect: nothing of this left bound where it could be read or written.
    for (const auto& input : inputs) {
        glActiveTexture(GLenum(GL_TEXTURE0 + input.first));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(program_);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, frames_[drawing_].fbo);
    CountDraw();
}
