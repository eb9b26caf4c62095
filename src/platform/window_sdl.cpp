#include "platform/window_sdl.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/input_sdl.h"
#include "platform/render_device.h"
#include "platform/render_gl.h"
#include "platform/window_icon.h"

namespace {

// SDL reads the window's class and app id from these when its video starts and windows are made.
void NameTheWindowClass() {
    for (const char* name : {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"}) {
        setenv(name, kDesktopId, 1);
        SDL_SetHint(name, kDesktopId);
    }
}

void RequestGlContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The frame has its own depth buffer; the window only receives the finished picture.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
}

class CWindowSDL : public IWindow {
public:
    CWindowSDL(SDL_Window* window, CInputSDL* input) : window_(window), input_(input) {
        if (input_) input_->AttachWindow(window_);
    }
    ~CWindowSDL() override {
        if (input_) input_->AttachWindow(nullptr);
        // SDL's video stays up until the process ends: closing the display would unload the GL
        // driver, and the sanitizer would then report the driver's few start-up blocks as leaks
        // of an unknown library. The operating system closes the connection anyway.
        SDL_DestroyWindow(window_);
    }

    bool PumpEvents() override;
    bool WaitEvents(uint32_t timeoutMs) override;
    bool TakeRedraw() override {
        bool redraw = redraw_;
        redraw_ = false;
        return redraw;
    }
    bool SetIcon(const Image& image) override;
    std::unique_ptr<IRenderDevice> CreateDevice(bool fullScreen) override;
    bool IsFullScreen() const override {
        return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    void SetFullScreen(bool fullScreen) override;
    SDL_Window* Native() const { return window_; }

private:
    bool EndsProgram(const SDL_Event& event) const;
    void HandleEvent(const SDL_Event& event);

    SDL_Window* window_;
    CInputSDL* input_;
    bool quit_ = false;
    bool redraw_ = false;
};

bool CWindowSDL::EndsProgram(const SDL_Event& event) const {
    switch (event.type) {
        case SDL_QUIT: return true;
        case SDL_WINDOWEVENT: return event.window.event == SDL_WINDOWEVENT_CLOSE;
        case SDL_KEYDOWN: return event.key.keysym.sym == SDLK_ESCAPE;
        default: return false;
    }
}

void CWindowSDL::HandleEvent(const SDL_Event& event) {
    if (input_) input_->HandleEvent(event);
    if (EndsProgram(event)) quit_ = true;
    if (event.type == SDL_KEYDOWN && !event.key.repeat &&
        (event.key.keysym.sym == SDLK_F11 ||
         ((event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) &&
          (event.key.keysym.mod & KMOD_ALT))))
        SetFullScreen(!IsFullScreen());
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_RESTORED:
                redraw_ = true;
                break;
            default:
                break;
        }
    }
}

bool CWindowSDL::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    return !quit_;
}

bool CWindowSDL::WaitEvents(uint32_t timeoutMs) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, int(timeoutMs))) HandleEvent(event);
    return PumpEvents();
}

bool CWindowSDL::SetIcon(const Image& image) {
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != size_t(image.width) * size_t(image.height) * 4)
        return false;
    // The bytes are R, G, B, A in memory whatever the machine's byte order.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                              image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    SDL_SetWindowIcon(window_, surface);  // copied by SDL
    SDL_FreeSurface(surface);
    return true;
}

void CWindowSDL::SetFullScreen(bool fullScreen) {
    if (fullScreen == IsFullScreen()) return;
    if (SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::fprintf(stderr, "SilverMoth: %s is not available (%s)\n", fullScreen ? "full screen" : "a window",
                     SDL_GetError());
        return;
    }
    if (input_) input_->AttachWindow(window_);  // the size changed
    redraw_ = true;
}

std::unique_ptr<IRenderDevice> CWindowSDL::CreateDevice(bool fullScreen) {
    if (fullScreen) SetFullScreen(true);
    if (input_) input_->AttachWindow(window_);  // the size may have changed
    RequestGlContext();
    SDL_GLContext context = SDL_GL_CreateContext(window_);
    if (!context) {
        std::fprintf(stderr, "SilverMoth: no OpenGL 3.3 core context: %s\n", SDL_GetError());
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(window_, context) != 0) {
        std::fprintf(stderr, "SilverMoth: the OpenGL context cannot be used: %s\n", SDL_GetError());
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    // Some drivers refuse to wait for the retrace (Xvfb); frames are paced by the game anyway.
    SDL_GL_SetSwapInterval(1);
    std::string error;
    std::unique_ptr<CRenderDeviceGL> device = CRenderDeviceGL::Create(window_, context, &error);
    if (!device) {
        std::fprintf(stderr, "SilverMoth: the OpenGL device cannot be made: %s\n", error.c_str());
        return nullptr;
    }
    return device;
}

// The desktop icon the build draws, found beside the program or where the desktop keeps icons.
void GiveTheIcon(IWindow* window) {
    char* base = SDL_GetBasePath();
    const std::string programFolder = base ? base : "";
    SDL_free(base);
    std::vector<std::string> notes;
    Image icon;
    if (FindWindowIcon(WindowIconPlaces(programFolder, [](const char* name) { return std::getenv(name); }), &icon,
                       &notes) &&
        !window->SetIcon(icon))
        notes.push_back(std::string("the window did not take its icon (") + SDL_GetError() + ")");
    for (const std::string& note : notes) std::fprintf(stderr, "silvermoth: %s\n", note.c_str());
}

}  // namespace

std::unique_ptr<IWindow> CreateWindowSDL(CInputSDL* input, std::string* error) {
    NameTheWindowClass();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("no video: ") + SDL_GetError();
        return nullptr;
    }
    // Loaded once more than the windows need, so it stays for the process: unloading it with the
    // last window would drop the GL driver, and the sanitizer would report the driver's few
    // start-up blocks as leaks of an unknown library.
    static const bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)glLoaded;
    RequestGlContext();
    SDL_Window* window = SDL_CreateWindow("SilverMoth", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kScreenWidth,
                                          kScreenHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!window) {
        *error = std::string("the window cannot be made: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    auto made = std::make_unique<CWindowSDL>(window, input);
    GiveTheIcon(made.get());
    return made;
}

SDL_Window* NativeWindow(IWindow* window) {
    auto* sdl = dynamic_cast<CWindowSDL*>(window);
    return sdl ? sdl->Native() : nullptr;
}
