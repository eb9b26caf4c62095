// The frame loop, what each frame writes out, and the end of the run.
#include "app/main_loop.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "app/frame_stats.h"
#include "app/pause.h"
#include "app/scene_game.h"
#include "app/scene_title.h"
#include "app/screenshot.h"
#include "object/object_manager.h"
#include "platform/image.h"
#include "platform/render_device.h"
#include "player/player.h"
#include "resource/mesh_manager.h"
#include "resource/catalogue.h"
#include "resource/texture_manager.h"
#include "screen/notices.h"
#include "screen/screen_text.h"

namespace {

// --frame-stats: every frame, with the time from the program's start to the end of its first
// frame; then the frames split by who steered the character: the player, or a scripted scene that
// holds it.
struct FrameStats {
    CFrameTimes all, byPlayer, byScene;
    double startMs = 0;

    void Add(double ms, bool scripted) {
        all.Add(ms);
        (scripted ? byScene : byPlayer).Add(ms);
    }
    void Print() const {
        std::printf("frame-stats: %s", all.Summary().c_str());
        if (all.Count()) std::printf(" start %.3f", startMs);
        std::printf("\nframe-stats-player: %s\nframe-stats-scripted: %s\n", byPlayer.Summary().c_str(),
                    byScene.Summary().c_str());
        std::fflush(stdout);
    }
};

// A scripted scene holds the character: the game scene's player is locked.
bool PlayerHeld(const SceneManager& manager) {
    if (!dynamic_cast<const SceneGame*>(manager.Current())) return false;
    const auto* player = dynamic_cast<const CPlayer*>(CObjectManager::Instance()->GetPlayer());
    return player && player->lock != 0;
}

// F12: the picture on screen, saved to the player's pictures folder.
void SaveScreenshotOnF12(IInput* input, const SceneManager& manager) {
    if (!(input->GetKeyState(VK_F12) & 1)) return;
    std::string saved, error;
    if (SaveScreenshot(manager.context.directX ? manager.context.directX->device : nullptr, &saved, &error)) {
        std::printf("silvermoth: screenshot saved to %s\n", saved.c_str());
        CNotices::Instance().Post(Tr("Picture saved to") + " " + saved);
    } else {
        std::fprintf(stderr, "silvermoth: F12: %s\n", error.c_str());
        CNotices::Instance().Post("F12: " + error);
    }
    std::fflush(stdout);
}

// The menu on screen: its page, the item selected and whether it waits for a key; null when none.
std::string MenuTrace(const SceneManager& manager, const CPauseScreen& pause) {
    const CMenu* menu = pause.Menu();
    const CGameMenus* menus = pause.Menus();
    if (!menu) {
        if (const auto* title = dynamic_cast<const SceneTitle*>(manager.Current())) {
            menu = title->Menu();
            menus = title->Menus();
        }
    }
    const MenuPage* page = menu ? menu->Top() : nullptr;
    if (!page) return "null";
    const std::string item = page->items.empty() ? "" : page->items[page->selected].id;
    return "{\"page\":\"" + page->id + "\",\"item\":\"" + item + "\",\"awaitingKey\":" +
           (menus && menus->awaiting ? "true" : "false") + "}";
}

// The frame's trace line: the scene's state, and beside it the loop's own.
void WriteTraceFrame(uint64_t frame, const Platforms& p, const SceneManager& manager, const CPauseScreen& pause,
                     uint64_t logicFrames, CTraceWriter* trace) {
    auto flag = [](bool b) { return b ? "true" : "false"; };
    std::string extra;
    extra.append(",\"paused\":").append(flag(pause.Paused()));
    extra.append(",\"logicFrames\":").append(std::to_string(logicFrames));
    extra.append(",\"focused\":").append(flag(p.input->Focused()));
    extra.append(",\"mouseTaken\":").append(flag(p.input->MouseTaken()));
    extra.append(",\"soundPaused\":").append(flag(p.sound && p.sound->Paused()));
    extra.append(",\"menu\":").append(MenuTrace(manager, pause));
    trace->WriteFrame(frame, manager, extra);
}

// The --screenshot pictures due at this frame; false when one could not be taken or written.
bool SaveFrameShots(uint64_t frame, const SceneManager& manager, std::map<uint64_t, std::vector<std::string>>* shots) {
    auto it = shots->find(frame);
    if (it == shots->end()) return true;
    bool ok = true;
    std::string error;
    Image image;
    if (!manager.context.directX->device->ReadFrame(&image)) {
        std::fprintf(stderr, "silvermoth: frame %llu: no picture to save\n", static_cast<unsigned long long>(frame));
        ok = false;
    }
    for (const std::string& file : it->second)
        if (!image.rgba.empty() && !SavePng(file, image, &error)) {
            std::fprintf(stderr, "silvermoth: %s\n", error.c_str());
            ok = false;
        }
    shots->erase(it);
    return ok;
}

// The frames themselves; returns 1 when a picture due was not written, else 0.
int PlayFrames(const Options& options, std::chrono::steady_clock::time_point programStart, const Platforms& p,
               FrameOutputs* outputs, SceneManager& manager, CPauseScreen& pause, std::optional<FrameStats>& frameStats) {
    int exitCode = 0;
    IInput* input = p.input;
    uint64_t logicFrames = 0;  // scene Updates run: the frames the pause left out are not among them
    for (uint64_t frame = 1;; ++frame) {
        // Paused in a live game, nothing changes until the player or the desktop does something:
        // the loop sleeps until the window's next event. A replay's frames come from its file, so
        // it goes on frame by frame.
        const bool waitForEvent = pause.Paused() && !p.scriptInput;
        if (p.window && !(waitForEvent ? p.window->WaitEvents(CPauseScreen::kWaitMs) : p.window->PumpEvents())) {
            if (p.recorder) p.recorder->RecordEnd(frame);
            break;
        }
        input->BeginFrame(frame);
        if (p.scriptInput && p.scriptInput->EndRequested()) break;
        const auto frameStart = std::chrono::steady_clock::now();
        auto* game = dynamic_cast<SceneGame*>(manager.Current());
        pause.SetInGame(game != nullptr);
        if (!pause.Update(input, manager.context.directX)) {
            // The pause menu's "Back to the title" is the fade the 0 key starts.
            if (pause.TakeToTitle() && game) game->fadingOut = true;
            manager.RunFrame();
            ++logicFrames;
        }
        if (frameStats) {
            const auto frameEnd = std::chrono::steady_clock::now();
            const double ms = std::chrono::duration<double, std::milli>(frameEnd - frameStart).count();
            frameStats->Add(ms, PlayerHeld(manager));
            // SILVERMOTH_SLOW_FRAMES=1 lists every frame over a 60 Hz frame's time on stderr.
            static const bool listSlow = std::getenv("SILVERMOTH_SLOW_FRAMES") != nullptr;
            if (listSlow && ms > 16.7) std::fprintf(stderr, "slow-frame %llu %.2f ms\n", static_cast<unsigned long long>(frame), ms);
            if (frame == 1) frameStats->startMs = std::chrono::duration<double, std::milli>(frameEnd - programStart).count();
        }
        SaveScreenshotOnF12(input, manager);
        if (outputs->trace.IsOpen()) WriteTraceFrame(frame, p, manager, pause, logicFrames, &outputs->trace);
        if (!SaveFrameShots(frame, manager, &outputs->shots)) exitCode = 1;
        if (options.frames && frame >= options.frames) break;
        // A menu's Quit ends the program as closing the window does.
        if (pause.TakeQuit() || std::exchange(g_quitRequested, false)) {
            if (p.recorder) p.recorder->RecordEnd(frame + 1);
            break;
        }
    }
    return exitCode;
}

}  // namespace

std::optional<int> OpenFrameOutputs(const Options& options, FrameOutputs* outputs) {
    std::string error;
    if (!options.traceFile.empty() && !outputs->trace.Open(options.traceFile, &error)) return FailStartup(error, 1);
    for (const auto& [frame, file] : options.screenshots) outputs->shots[frame].push_back(file);
    return std::nullopt;
}

int RunMainLoop(const Options& options, std::chrono::steady_clock::time_point programStart, const Platforms& platforms,
                FrameOutputs* outputs, Scenes* scenes, PlayerSettings* settings) {
    SceneManager& manager = scenes->manager;
    // The pause screen's pictures outlive the scenes' shutdown and the managers' release below.
    CPauseScreen pause;
    pause.SetMenus(MenuHostFor(platforms, settings));
    // The notices, drawn last in every frame over everything.
    std::unique_ptr<CScreenText> noticeText;
    if (CDirectX* directX = manager.context.directX) {
        directX->overlay = [&noticeText](CDirectX* dx) {
            if (CNotices::Instance().Shown().empty()) return;
            if (!noticeText) noticeText = std::make_unique<CScreenText>(dx);
            CNotices::Instance().Draw(noticeText.get());
        };
    }
    std::optional<FrameStats> frameStats;  // --frame-stats: each frame's update, draw and present
    if (options.frameStats) frameStats.emplace();
    int exitCode = PlayFrames(options, programStart, platforms, outputs, manager, pause, frameStats);
    // The program ended (Escape, the window closed) before these frames: say so, and fail.
    for (const auto& [frame, files] : outputs->shots) {
        for (const std::string& file : files) {
            std::fprintf(stderr, "silvermoth: %s was not written: the program ended before frame %llu\n",
                         file.c_str(), static_cast<unsigned long long>(frame));
        }
        exitCode = 1;
    }
    if (frameStats) frameStats->Print();
    IWindow* window = platforms.window.get();
    if (window && window->IsFullScreen() != scenes->startedFullScreen) RememberScreen(settings, window->IsFullScreen());
    if (CDirectX* directX = manager.context.directX) directX->overlay = nullptr;
    noticeText.reset();
    pause.ReleaseDeviceObjects();
    manager.Shutdown();
    // What a Windows program does as its single-instance managers are destroyed at exit.
    CMeshManager::Instance()->ReleaseAll();
    CTextureManager::Instance()->ReleaseAll();
    return exitCode;
}
