// The per-frame trace of --trace FILE: one JSON object per frame (JSON Lines) with the
// state later checks read: frame, scene, room, fade, world and screen objects, voices, the
// player (with its head and arm angles), its running motion set, shadow, fan and wind ribbons,
// the camera, and what the objects worked out while drawing (the fan's pose, where the newest wind
// ribbon set off, the dust's spin, the fly box shadows).
// Written by main() at the end of every frame.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

class SceneManager;

class CTraceWriter {
public:
    bool Open(const std::string& path, std::string* error);
    bool IsOpen() const { return out_.is_open(); }
    // `extra`: more fields for the line, each starting with a comma (the pause and the input).
    void WriteFrame(uint64_t frame, const SceneManager& scenes, const std::string& extra = {});

    // The JSON object of one frame, without the line feed.
    static std::string FrameJson(uint64_t frame, const SceneManager& scenes);

private:
    std::ofstream out_;
};
