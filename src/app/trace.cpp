#include "app/trace.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "app/scene_game.h"
#include "app/scene_manager.h"
#include "app/scene_title.h"
#include "audio/sound_manager.h"
#include "object/object_base.h"
#include "object/object_manager.h"

namespace {

// Shortest text that reads back to the same float, so traces are exact and stable.
std::string Num(float value) {
    if (!std::isfinite(value)) return "null";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    for (int digits = 1; digits <= 9; ++digits) {
        char shorter[32];
        std::snprintf(shorter, sizeof shorter, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(shorter, nullptr) == value) return shorter;
    }
    return buf;
}

std::string Vec(const D3DXVECTOR3& v) { return "[" + Num(v.x) + "," + Num(v.y) + "," + Num(v.z) + "]"; }

std::string CountsByKind(const std::map<int, int>& counts) {
    std::string s = "{";
    for (const auto& [kind, n] : counts) {
        if (s.size() > 1) s += ",";
        s += "\"" + std::to_string(kind) + "\":" + std::to_string(n);
    }
    return s + "}";
}

std::string WorldJson(std::map<int, int>* effects) {
    std::string s = "[";
    for (CObjectBase* object : CObjectManager::Instance()->objects) {
        if (dynamic_cast<CEffectBase*>(object)) {
            ++(*effects)[object->kind];
            continue;
        }
        if (s.size() > 1) s += ",";
        s += "{\"kind\":" + std::to_string(object->kind) + ",\"position\":" + Vec(object->position) +
             ",\"rotation\":" + Vec(object->rotation) + ",\"flg1\":" + std::to_string(object->flg1) + "}";
    }
    return s + "]";
}

std::string ScreenJson() {
    std::map<int, int> counts;
    for (CObjectBase* object : CObjectManager::Instance()->screenObjects) ++counts[object->kind];
    return CountsByKind(counts);
}

std::string VoicesJson() {
    std::string s = "[";
    for (int id : CSoundManager::Instance()->PlayingIds()) {
        if (s.size() > 1) s += ",";
        s += std::to_string(id);
    }
    return s + "]";
}

int SceneFade(const SceneManager& scenes) {
    if (auto* game = dynamic_cast<const SceneGame*>(scenes.current)) return game->fade;
    if (auto* title = dynamic_cast<const SceneTitle*>(scenes.current)) return title->fade;
    return 0;
}

}  // namespace

bool CTraceWriter::Open(const std::string& path, std::string* error) {
    out_.open(path, std::ios::trunc);
    if (!out_) {
        *error = path + ": the trace cannot be written";
        return false;
    }
    return true;
}

std::string CTraceWriter::FrameJson(uint64_t frame, const SceneManager& scenes) {
    std::map<int, int> effects;
    std::string world = WorldJson(&effects);
    std::string s = "{\"frame\":" + std::to_string(frame) + ",\"scene\":" + std::to_string(scenes.CurrentIndex()) +
                    ",\"room\":-1" + ",\"fade\":" + std::to_string(SceneFade(scenes)) + ",\"world\":" + world +
                    ",\"worldEffects\":" + CountsByKind(effects) + ",\"screen\":" + ScreenJson() +
                    ",\"voices\":" + VoicesJson() + "}";
    return s;
}

void CTraceWriter::WriteFrame(uint64_t frame, const SceneManager& scenes) {
    out_ << FrameJson(frame, scenes) << '\n';
    out_.flush();
}
