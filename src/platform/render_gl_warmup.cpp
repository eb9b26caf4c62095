#include "platform/render_gl_warmup.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <cmath>

#include "platform/image.h"
#include "platform/render_gl.h"

namespace {

bool PowerOfTwo(int side) { return side > 0 && (side & (side - 1)) == 0; }

WarmUpDraw Effect(bool depthWrite, uint32_t srcBlend, uint32_t destBlend) {
    WarmUpDraw draw;
    draw.kind = WarmUpDraw::Kind::Effect;
    draw.depthWrite = depthWrite;
    draw.blend = true;
    draw.srcBlend = srcBlend;
    draw.destBlend = destBlend;
    draw.texture = WarmUpTexture::PowerOfTwo;
    return draw;
}

WarmUpDraw Mesh(WarmUpTexture texture) {
    WarmUpDraw draw = Effect(true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    draw.kind = WarmUpDraw::Kind::Mesh;
    draw.texture = texture;
    return draw;
}

WarmUpDraw Screen(WarmUpTexture texture) {
    WarmUpDraw draw;
    draw.kind = WarmUpDraw::Kind::Screen;
    draw.texture = texture;
    return draw;
}

// A small picture of the class: its size alone decides how the driver samples it.
Image PictureOf(WarmUpTexture texture) {
    Image image;
    image.width = texture == WarmUpTexture::OddWidth || texture == WarmUpTexture::OddBoth ? 3 : 4;
    image.height = texture == WarmUpTexture::OddHeight || texture == WarmUpTexture::OddBoth ? 3 : 4;
    image.rgba.assign(size_t(image.width) * size_t(image.height) * 4, 255);
    return image;
}

// The target the combinations are drawn into: the frame's formats (the driver compiles for them),
// a few pixels large.
constexpr int kTargetSide = 8;

// GL state the warm-up changes and puts back as it was.
struct GlState {
    GLint drawFramebuffer = 0, readFramebuffer = 0, renderbuffer = 0;
    GLint program = 0, vertexArray = 0, arrayBuffer = 0, activeTexture = 0;
    std::array<GLint, 4> textures{}, samplers{};  // units 0 to 3: the frame's and the faint layers' passes
    GLint unpackAlignment = 0;
    std::array<GLint, 4> viewport{}, scissorBox{};
    std::array<GLfloat, 4> clearColor{};
    GLfloat clearDepth = 1;
    GLboolean depthTest = 0, blend = 0, cull = 0, scissor = 0, depthMask = 0;
    std::array<GLboolean, 4> colorMask{};
    GLint depthFunc = 0, srcRgb = 0, dstRgb = 0, srcAlpha = 0, dstAlpha = 0, frontFace = 0, cullFace = 0;

    void Read() {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        for (size_t unit = 0; unit < textures.size(); ++unit) {
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &textures[unit]);
            glGetIntegerv(GL_SAMPLER_BINDING, &samplers[unit]);
        }
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
        glGetIntegerv(GL_VIEWPORT, viewport.data());
        glGetIntegerv(GL_SCISSOR_BOX, scissorBox.data());
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor.data());
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
        depthTest = glIsEnabled(GL_DEPTH_TEST);
        blend = glIsEnabled(GL_BLEND);
        cull = glIsEnabled(GL_CULL_FACE);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        glGetBooleanv(GL_COLOR_WRITEMASK, colorMask.data());
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        glGetIntegerv(GL_BLEND_SRC_RGB, &srcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &dstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &dstAlpha);
        glGetIntegerv(GL_FRONT_FACE, &frontFace);
        glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
    }

    void Write() const {
        const auto enable = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawFramebuffer));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
        glBindRenderbuffer(GL_RENDERBUFFER, GLuint(renderbuffer));
        glUseProgram(GLuint(program));
        glBindVertexArray(GLuint(vertexArray));
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
        for (size_t unit = 0; unit < textures.size(); ++unit) {
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_2D, GLuint(textures[unit]));
            glBindSampler(GLuint(unit), GLuint(samplers[unit]));
        }
        glActiveTexture(GLenum(activeTexture));
        glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
        glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
        glClearDepth(clearDepth);
        enable(GL_DEPTH_TEST, depthTest);
        enable(GL_BLEND, blend);
        enable(GL_CULL_FACE, cull);
        enable(GL_SCISSOR_TEST, scissor);
        glDepthMask(depthMask);
        glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
        glDepthFunc(GLenum(depthFunc));
        glBlendFuncSeparate(GLenum(srcRgb), GLenum(dstRgb), GLenum(srcAlpha), GLenum(dstAlpha));
        glFrontFace(GLenum(frontFace));
        glCullFace(GLenum(cullFace));
    }
};

}  // namespace

WarmUpTexture WarmUpTextureOf(int width, int height) {
    if (width <= 0 || height <= 0) return WarmUpTexture::White;
    const bool w = PowerOfTwo(width), h = PowerOfTwo(height);
    return w && h ? WarmUpTexture::PowerOfTwo : h ? WarmUpTexture::OddWidth : w ? WarmUpTexture::OddHeight
                                                                            : WarmUpTexture::OddBoth;
}

bool WarmUpDraw::operator==(const WarmUpDraw& other) const {
    return kind == other.kind && depthTest == other.depthTest && depthWrite == other.depthWrite &&
           blend == other.blend && srcBlend == other.srcBlend && destBlend == other.destBlend &&
           texture == other.texture;
}

const std::vector<WarmUpDraw>& WarmUpDraws() {
    static const std::vector<WarmUpDraw> draws = {
        // Effects: the depth marks and shadows over the floor, glowing wind and steam added on.
        Effect(true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA),
        Effect(false, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA),
        Effect(false, D3DBLEND_SRCALPHA, D3DBLEND_ONE),
        // Meshes: the room's atlas (its width not a power of two), the gimmicks' and the
        // character's pictures, and the untextured parts.
        Mesh(WarmUpTexture::PowerOfTwo),
        Mesh(WarmUpTexture::OddWidth),
        Mesh(WarmUpTexture::White),
        // The screen: sprites (the title's back and letters, the veils), text and boxes.
        Screen(WarmUpTexture::PowerOfTwo),
        Screen(WarmUpTexture::OddBoth),
        Screen(WarmUpTexture::White),
    };
    return draws;
}

WarmUpDraw WarmUpDrawOf(WarmUpDraw::Kind kind, const RenderStates& states, int textureWidth, int textureHeight) {
    WarmUpDraw draw;
    draw.kind = kind;
    draw.texture = WarmUpTextureOf(textureWidth, textureHeight);
    if (kind == WarmUpDraw::Kind::Screen) return draw;
    draw.depthTest = states.Get(D3DRS_ZENABLE) != 0;
    draw.depthWrite = states.Get(D3DRS_ZWRITEENABLE) != 0;
    draw.blend = states.Get(D3DRS_ALPHABLENDENABLE) != 0;
    if (draw.blend) {
        draw.srcBlend = states.Get(D3DRS_SRCBLEND);
        draw.destBlend = states.Get(D3DRS_DESTBLEND);
    }
    return draw;
}

void CRenderDeviceGL::WarmUp() {
    FlushFans();
    GlState saved;
    saved.Read();
    // What the pictures and the mesh take from the device is given back: the ids handed out next
    // are the ones they would have been.
    const TextureId firstTexture = nextTexture_;
    const MeshBufferId firstMesh = nextMesh_;

    GLuint target = 0, color = 0, depth = 0;
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kTargetSide, kTargetSide);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kTargetSide, kTargetSide);
    glGenFramebuffers(1, &target);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glViewport(0, 0, kTargetSide, kTargetSide);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        std::array<TextureId, 5> pictures{};
        auto picture = [&](WarmUpTexture texture) -> TextureId {
            TextureId& id = pictures[size_t(texture)];
            if (texture != WarmUpTexture::White && id == 0) id = CreateTexture(PictureOf(texture));
            return id;
        };
        // One triangle over the target, in clip space, its vertices white and opaque.
        const EffectVertex triangle[3] = {
            {-1, -1, 0.5f, 0xFFFFFFFF, 0, 0}, {3, -1, 0.5f, 0xFFFFFFFF, 2, 0}, {-1, 3, 0.5f, 0xFFFFFFFF, 0, 2}};
        const std::vector<MeshVertex> vertices = {
            {-1, -1, 0.5f, 0, 0, -1, 0, 0}, {3, -1, 0.5f, 0, 0, -1, 2, 0}, {-1, 3, 0.5f, 0, 0, -1, 0, 2}};
        const MeshBufferId mesh = CreateMeshBuffer(vertices, {0, 1, 2}, {MeshSubset{0, 0, 1}});

        for (const WarmUpDraw& draw : WarmUpDraws()) {
            DeviceState state;  // identity transforms: the triangle is in clip space already
            state.renderStates.Set(D3DRS_ZENABLE, draw.depthTest);
            state.renderStates.Set(D3DRS_ZWRITEENABLE, draw.depthWrite);
            state.renderStates.Set(D3DRS_ALPHABLENDENABLE, draw.blend);
            state.renderStates.Set(D3DRS_SRCBLEND, draw.srcBlend);
            state.renderStates.Set(D3DRS_DESTBLEND, draw.destBlend);
            state.renderStates.Set(D3DRS_CULLMODE, D3DCULL_NONE);
            const TextureId texture = picture(draw.texture);
            switch (draw.kind) {
                case WarmUpDraw::Kind::Effect:
                case WarmUpDraw::Kind::Screen: {
                    const bool screen = draw.kind == WarmUpDraw::Kind::Screen;
                    SetShaderState(screen ? Source::Screen : Source::Effect, state, state.WorldViewProjection(), texture,
                                   screen);
                    if (screen) ApplyScreenStates();
                    else ApplyStates(state);
                    glBindVertexArray(streamVao_);
                    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
                    glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STREAM_DRAW);
                    glDrawArrays(GL_TRIANGLES, 0, 3);
                    break;
                }
                case WarmUpDraw::Kind::Mesh: {
                    auto it = meshes_.find(mesh);
                    if (it == meshes_.end()) break;
                    SetShaderState(Source::Mesh, state, state.WorldViewProjection(), texture, false);
                    ApplyStates(state);
                    glBindVertexArray(it->second.vao);
                    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
                    break;
                }
            }
        }
        // The faint layers, where they are drawn at half resolution: the target and its passes are
        // made and drawn once, with a layer over the whole frame (smaller ones are drawn at full
        // size) whose alpha 0 leaves every pixel as it was, while the frame being drawn is not the
        // one on show.
        DeviceState faint;
        faint.faintLayer = true;
        faint.renderStates.Set(D3DRS_ZENABLE, 1);
        faint.renderStates.Set(D3DRS_ZWRITEENABLE, 0);
        faint.renderStates.Set(D3DRS_ALPHABLENDENABLE, 1);
        faint.renderStates.Set(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        faint.renderStates.Set(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        faint.renderStates.Set(D3DRS_CULLMODE, D3DCULL_NONE);
        faint.renderStates.Set(D3DRS_LIGHTING, 0);
        faint.texture = picture(WarmUpTexture::PowerOfTwo);
        if (drawing_ != presented_ && FaintAtHalf(faint)) {
            const uint32_t drawCalls = drawCalls_;
            const std::vector<EffectVertex> clear = {
                {-1, -1, 0.5f, 0x00FFFFFF, 0, 0}, {3, -1, 0.5f, 0x00FFFFFF, 1, 0}, {-1, 3, 0.5f, 0x00FFFFFF, 0, 1}};
            DrawFaintAtHalf(faint, clear);
            drawCalls_ = drawCalls;
        }
        // The compiling happens as the draws are made; the drawing itself is waited for, so the
        // pictures and the target are not let go under it.
        glFinish();
        ReleaseMeshBuffer(mesh);
        for (TextureId id : pictures)
            if (id) ReleaseTexture(id);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &target);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);

    // The copy into the window, as Present makes it at the window's present size: a corner of the
    // frame into the window's back buffer, where the next Present's copy covers it before it is
    // ever shown.
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    const Letterbox box = FitFrame(width, height);
    if (box.scale > 0) {
        const GLint x0 = GLint(std::lround(box.offsetX)), y0 = GLint(std::lround(box.offsetY));
        const GLint side = GLint(std::lround(kTargetSide * box.scale));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frames_[drawing_].fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glBlitFramebuffer(0, 0, kTargetSide, kTargetSide, x0, y0, x0 + side, y0 + side, GL_COLOR_BUFFER_BIT,
                          box.scale == 1 ? GL_NEAREST : GL_LINEAR);
        glFinish();
    }

    nextTexture_ = firstTexture;
    nextMesh_ = firstMesh;
    saved.Write();
}
