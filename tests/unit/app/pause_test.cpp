// The pause screen through the script input, the virtual clock and the recorder device: which
// paused passes show the held picture again. In a window a pass shows it only when the window
// lost it or something new went over it; without one (headless) every pass shows it as every
// frame is.
#include "app/pause.h"

#include <gtest/gtest.h>

#include <set>

#include "audio/sound_manager.h"
#include "draw/directx.h"
#include "platform/clock.h"
#include "platform/input_script.h"
#include "platform/render_recorder.h"
#include "platform/services.h"
#include "platform/window.h"
#include "resource/texture_manager.h"

namespace {

// A window whose need to be shown again the test sets.
class ExposableWindow : public IWindow {
public:
    bool PumpEvents() override { return true; }
    std::unique_ptr<IRenderDevice> CreateDevice(bool) override { return nullptr; }
    bool TakeRedraw() override {
        bool r = exposed;
        exposed = false;
        return r;
    }
    bool exposed = false;
};

InputEvent Key(uint64_t frame, int vk, bool down) {
    InputEvent e;
    e.frame = frame;
    e.vk = vk;
    e.down = down;
    return e;
}

class PauseScreenTest : public ::testing::Test {
protected:
    void Install(IWindow* window) {
        PlatformServices services;
        services.headless = window == nullptr;
        services.clock = clock_.get();
        services.input = &input_;
        services.window = window;
        InstallPlatform(services);
    }
    void SetUp() override {
        CSoundManager::ResetForTests();
        directX_.device = &device_;
    }
    void TearDown() override {
        CTextureManager::Instance()->ReleaseAll();
        directX_.device = nullptr;
        InstallPlatform(PlatformServices{});
        CSoundManager::ResetForTests();
    }
    // Runs frames 1..last; returns the frames the pause showed the picture on, and the paused ones.
    std::pair<std::set<uint64_t>, std::set<uint64_t>> Run(uint64_t last, ExposableWindow* window,
                                                          const std::set<uint64_t>& exposedAt,
                                                          const std::set<uint64_t>& redrawAt) {
        CPauseScreen pause;
        std::set<uint64_t> shown, paused;
        for (uint64_t frame = 1; frame <= last; ++frame) {
            if (window && exposedAt.count(frame)) window->exposed = true;
            if (redrawAt.count(frame)) pause.RequestRedraw();
            input_.BeginFrame(frame);
            uint64_t before = device_.FramesPresented();
            if (pause.Update(&input_, &directX_)) paused.insert(frame);
            if (device_.FramesPresented() != before) shown.insert(frame);
        }
        return {shown, paused};
    }

    std::unique_ptr<IClock> clock_ = CreateVirtualClock(1000);
    // P pauses at frame 3 and plays on at frame 20.
    CInputScript input_{{Key(3, 'P', true), Key(4, 'P', false), Key(20, 'P', true), Key(21, 'P', false)}};
    CRenderDeviceRecorder device_;
    CDirectX directX_;
};

TEST_F(PauseScreenTest, InAWindowTheHeldPictureIsShownOnlyWhenNeeded) {
    ExposableWindow window;
    Install(&window);
    auto [shown, paused] = Run(24, &window, {8, 12}, {15});
    std::set<uint64_t> pausedFrames;
    for (uint64_t f = 3; f < 20; ++f) pausedFrames.insert(f);
    EXPECT_EQ(paused, pausedFrames);
    // The veil's first pass, the window uncovered twice, something drawn over it once.
    EXPECT_EQ(shown, (std::set<uint64_t>{3, 8, 12, 15}));
}

TEST_F(PauseScreenTest, WithoutAWindowEveryPausedPassIsShown) {
    Install(nullptr);
    auto [shown, paused] = Run(24, nullptr, {}, {});
    EXPECT_EQ(shown, paused);
    EXPECT_EQ(paused.size(), 17u);
}

}  // namespace
