/*
 * Reads the live game state through the object, camera, event, sound and scene managers and turns
 * it into one JSON object a frame. FrameJson asks one helper for each group of fields and joins
 * the strings they return; WriteFrame adds the caller's own fields and puts the line in the file.
 * Each helper returns a finished JSON value, so the pieces are joined without further quoting, and
 * most missing things (no player, no camera, no fan) come out as null. Counters and lists are
 * built afresh for each frame, so nothing carries over from one line to the next.
 */
#include "app/trace.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "anime/anime_sets.h"
#include "app/scene_game.h"
#include "app/scene_manager.h"
#include "app/scene_title.h"
#include "audio/sound_manager.h"
#include "draw/camera.h"
#include "effect/effect_dust.h"
#include "effect/effect_shadow.h"
#include "event/event_manager.h"
#include "field/field_manager.h"
#include "gimmick/gimmick_fan.h"
#include "gimmick/gimmick_flybox.h"
#include "gimmick/gimmick_gate.h"
#include "gimmick/gimmick_upstage.h"
#include "gimmick/gimmick_wheel.h"
#include "object/object_base.h"
#include "object/object_manager.h"
#include "object/player_collision.h"
#include "object/scenery.h"
#include "player/anime_controller.h"
#include "player/fan_wind.h"
#include "player/player.h"
#include "player/player_camera.h"
#include "player/player_fan.h"
#include "player/player_shadow.h"
#include "screen/black_overlays.h"

namespace {

// Shortest text that reads back to the same float, so traces are exact and stable.
std::string Num(float value) {
    // JSON has no notation for NaN or infinity; to_chars would write "nan" or "inf" and make the
    // whole line unreadable to a parser.
    if (!std::isfinite(value)) return "null";
    char buf[32];
    // to_chars ignores the locale, so the decimal point is never a comma, and it writes no
    // terminating zero, so the string is cut at `end`. 0.1f gives 0.1 and 1.0f gives 1.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : "null";
}

// There are always three entries: a component that is not finite becomes null in its own place.
std::string Vec(const D3DXVECTOR3& v) { return "[" + Num(v.x) + "," + Num(v.y) + "," + Num(v.z) + "]"; }

// The map is walked in ascending order of kind, so equal counts give equal text whatever order the
// objects came in. Kinds are quoted because JSON names must be strings: two of kind 3 and one of
// kind 7 give {"3":2,"7":1}, and an empty map gives {}.
std::string CountsByKind(const std::map<int, int>& counts) {
    std::string s = "{";
    for (const auto& [kind, n] : counts) {
        // A length above 1 means an entry already follows the opening bracket, so a comma is due.
        // The other list builders here use the same test.
        if (s.size() > 1) s += ",";
        s += "\"" + std::to_string(kind) + "\":" + std::to_string(n);
    }
    return s + "}";
}

// A gimmick's own state (a jet's is its flg1, which every entry carries).
std::string GimmickFields(const CObjectBase* object) {
    // Each branch returns fields that begin with a comma, because WorldJson appends them inside an
    // entry that is still open.
    if (auto* box = dynamic_cast<const CGimmickFlyBox*>(object)) {
        return ",\"bobOffset\":" + Num(box->bobOffset) + ",\"rideSpeed\":" + Num(box->rideSpeed);
    }
    if (auto* gate = dynamic_cast<const CGimmickGate*>(object)) {
        return ",\"timer\":" + Num(gate->timer) + ",\"isRising\":" + std::to_string(gate->isRising);
    }
    // The same number is already the third one of the entry's "rotation"; here it gets a name of
    // its own.
    if (auto* wheel = dynamic_cast<const CGimmickWheel*>(object)) return ",\"angle\":" + Num(wheel->rotation.z);
    if (auto* fan = dynamic_cast<const CGimmickFan*>(object)) {
        return ",\"spinSpeed\":" + Num(fan->spinSpeed) + ",\"blown\":" + std::to_string(fan->blown) +
               ",\"sent\":" + std::to_string(fan->sent);
    }
    if (auto* stage = dynamic_cast<const CGimmickUpStage*>(object)) {
        return ",\"phase\":" + std::to_string(stage->phase) + ",\"speed\":" + Num(stage->speed);
    }
    // An object of another type adds nothing, and its entry keeps just the common fields.
    return "";
}

// Objects are listed in the manager's order, while effects are left out of the list and added to
// *effects by kind. The caller therefore has the counts only after this has returned.
std::string WorldJson(std::map<int, int>* effects) {
    std::string s = "[";
    for (CObjectBase* object : CObjectManager::Instance()->objects) {
        if (dynamic_cast<CEffectBase*>(object)) {
            ++(*effects)[object->kind];
            continue;
        }
        // The text's length decides, not the position in the loop: when the first object is an
        // effect it is skipped, and the first entry written must still have no comma before it.
        if (s.size() > 1) s += ",";
        s += "{\"kind\":" + std::to_string(object->kind) + ",\"position\":" + Vec(object->position) +
             ",\"rotation\":" + Vec(object->rotation) + ",\"flg1\":" + std::to_string(object->flg1);
        if (auto* dust = dynamic_cast<CObjectDust*>(object)) s += ",\"height\":" + Num(dust->height);
        s += GimmickFields(object);
        s += "}";
    }
    return s + "]";
}

// Screen objects are given as counts by kind only; OverlaysJson, WindRibbons and DrawnJson pick
// out the details of some of them.
std::string ScreenJson() {
    std::map<int, int> counts;
    for (CObjectBase* object : CObjectManager::Instance()->screenObjects) ++counts[object->kind];
    return CountsByKind(counts);
}

// An id stands once for every voice that is sounding, so a sound played by two voices at once
// appears twice.
std::string VoicesJson() {
    std::string s = "[";
    for (int id : CSoundManager::Instance()->PlayingIds()) {
        if (s.size() > 1) s += ",";
        s += std::to_string(id);
    }
    return s + "]";
}

// The value goes in as it is, so it must already be valid JSON: a text value needs its quotes from
// the caller, as AnimeJson does for the set's name. Nothing is escaped.
std::string Field(const char* name, const std::string& value) { return std::string("\"") + name + "\":" + value; }
// Flags come through here too and are written as numbers, not as true or false.
std::string Field(const char* name, int value) { return Field(name, std::to_string(value)); }
// The separate name matters: a float given to Field would silently convert to int, so 0.75 would
// be written as 0.
std::string FieldF(const char* name, float value) { return Field(name, Num(value)); }

// How many times the collision response has put the character back where it last stood clear.
int Restores() {
    // Without a collision object the count reads 0, the same as when nothing was put back.
    const CPlayerCollision* collision = CObjectManager::Instance()->Collision();
    return collision ? static_cast<int>(collision->restores) : 0;
}

// A cast from null gives null, so callers need one test for both cases: no player object, or one
// that is not a CPlayer.
CPlayer* TracedPlayer() { return dynamic_cast<CPlayer*>(CObjectManager::Instance()->GetPlayer()); }

std::string PlayerJson() {
    CPlayer* player = TracedPlayer();
    if (!player) return "null";
    // -1 stands for a character without a motion controller, which keeps the field a number on
    // every line.
    int animeState = player->motion ? player->motion->state : -1;
    return "{" + Field("position", Vec(player->position)) + "," + Field("rotation", Vec(player->rotation)) + "," +
           Field("isMoving", player->isMoving) + "," + Field("isAirborne", player->isAirborne) + "," +
           Field("isGliding", player->isGliding) + "," + Field("isFanOn", player->isFanOn) + "," +
           Field("isFanRaising", player->isFanRaising) + "," + Field("lock", player->lock) + "," +
           FieldF("moveSpeed", player->moveSpeed) + "," + FieldF("verticalSpeed", player->verticalSpeed) + "," +
           FieldF("glideSpeed", player->glideSpeed) + "," + Field("glideFrame", player->glideFrame) + "," +
           Field("glideSpent", player->glideSpent) + "," + Field("restores", Restores()) + "," +
           Field("walkedThisFrame", player->walkedThisFrame) + "," + FieldF("groundDistance", player->groundDistance) + "," +
           Field("animeState", animeState) + "," + FieldF("headPitch", player->headPitch) + "," +
           FieldF("headYaw", player->headYaw) + "," + FieldF("rightArmPitch", player->rightArmPitch) + "," +
           FieldF("rightArmRoll", player->rightArmRoll) + "}";
}

// The running motion set by name, where its cycle stands and how far the current motion is blended.
std::string AnimeJson() {
    CPlayer* player = TracedPlayer();
    const CAnimeController* controller = player ? player->motion.get() : nullptr;
    const CAnimeBase* set = controller ? controller->current : nullptr;
    if (!set) return "null";
    // The set is recognised by comparing addresses with the four sets the controller owns. A set
    // that was not created is null here and cannot match, since `set` is known not to be null by
    // now.
    const std::pair<const CAnimeBase*, const char*> names[] = {{controller->freeAnime.get(), "free"},
                                                               {controller->moveAnime.get(), "move"},
                                                               {controller->jumpAnime.get(), "jump"},
                                                               {controller->flyAnime.get(), "fly"}};
    // Stays the bare word null when the running set is none of the four; a match replaces it with
    // a quoted label.
    std::string name = "null";
    for (const auto& [candidate, label] : names) {
        if (candidate == set) name = std::string("\"") + label + "\"";
    }
    return "{" + Field("set", name) + "," + Field("motionIndex", set->motionIndex) + "," +
           FieldF("frameCount", set->frameCount) + "}";
}

// Where the shadow was last drawn, its half side and the height it was drawn for (zeros before its
// first draw).
std::string ShadowJson() {
    CPlayer* player = TracedPlayer();
    const CPlayerShadow* shadow = player ? player->shadow.get() : nullptr;
    if (!shadow) return "null";
    return "{" + Field("position", Vec(shadow->position)) + "," + FieldF("halfSize", shadow->scale.x) + "," +
           FieldF("height", shadow->height) + "}";
}

// Counted from the screen objects at the moment of writing, so it covers all the ribbons in the
// list and not just those started this frame.
int WindRibbons() {
    int n = 0;
    for (CObjectBase* object : CObjectManager::Instance()->screenObjects) {
        n += dynamic_cast<CFanWindEffect*>(object) ? 1 : 0;
    }
    return n;
}

std::string FanJson() {
    CPlayer* player = TracedPlayer();
    if (!player || !player->fan) return "null";
    return "{" + FieldF("spinSpeed", player->fan->spinSpeed) + "," + FieldF("spinAngle", player->fan->spinAngle) +
           "," + Field("isBlowing", player->fan->isBlowing) + "," + Field("windRibbons", WindRibbons()) + "}";
}

// With Direct3D's row vectors the translation is in the fourth row, so m[3][0..2] is where the
// matrix puts the point (0, 0, 0).
D3DXVECTOR3 Origin(const D3DXMATRIX& m) { return D3DXVECTOR3(m.m[3][0], m.m[3][1], m.m[3][2]); }

// What the objects work out while they are drawn, as the last draw left it (a frame behind a black
// screen included): where the hand fan's housing sits from the character's centre, where the
// newest wind ribbon set off from, the dust puffs' spins added up, and each fly box shadow's place
// and half side.
std::string DrawnJson() {
    CPlayer* player = TracedPlayer();
    const std::string housing = player && player->fan ? Vec(Origin(player->fan->fanMatrix)) : "null";
    const CFanWindEffect* newest = nullptr;
    std::string shadows = "[";
    for (CObjectBase* object : CObjectManager::Instance()->screenObjects) {
        // Each ribbon found replaces the one before, so the last in the list counts as the newest.
        // This holds as long as new screen objects are added at the end.
        if (auto* wind = dynamic_cast<const CFanWindEffect*>(object)) newest = wind;
        if (auto* shadow = dynamic_cast<const CEffectObjectShadow*>(object)) {
            if (shadows.size() > 1) shadows += ",";
            // Four numbers a shadow: x, y, z and the half side. The list's closing bracket is
            // added when the result is put together.
            shadows += "[" + Num(shadow->position.x) + "," + Num(shadow->position.y) + "," + Num(shadow->position.z) +
                       "," + Num(shadow->scale.x) + "]";
        }
    }
    // The puffs are summed from the world's objects, not the screen objects walked above; without
    // any puff the sum is 0.
    float dustSpin = 0;
    for (CObjectBase* object : CObjectManager::Instance()->objects) {
        if (auto* dust = dynamic_cast<const CEffectDust*>(object)) dustSpin += dust->rotation.z;
    }
    return "{" + Field("fanHousing", housing) + "," +
           Field("windFrom", newest ? Vec(Origin(newest->origin)) : std::string("null")) + "," +
           FieldF("dustSpin", dustSpin) + "," + Field("boxShadows", shadows + "]") + "}";
}

std::string CameraJson() {
    CCameraManager* cameras = CCameraManager::Instance();
    CCameraBase* active = cameras->active;
    if (!active) return "null";
    std::string s = "{" + Field("active", active->kind) + "," + Field("eye", Vec(active->eye)) + "," +
                    Field("at", Vec(active->at));
    // The player camera is looked up, not taken from `active`, so its fields are written even
    // while another camera is active. When the lookup gives no player camera the fields are
    // absent, not null.
    if (auto* player = dynamic_cast<CPlayerCamera*>(cameras->Find(0))) {
        s += "," + FieldF("yaw", player->yaw) + "," + FieldF("pitch", player->pitch) + "," +
             FieldF("distance", player->distance) + "," + Field("playerMoving", player->playerMoving);
    }
    return s + "}";
}

// The overlays the scenes' events drive, the first of each kind as the events find them.
std::string OverlaysJson() {
    const CBlackScreen* screen = nullptr;
    const CBlackBar* upper = nullptr;
    const CBlackBar* lower = nullptr;
    for (CObjectBase* object : CObjectManager::Instance()->screenObjects) {
        // Both bars are CBlackBar objects, so the kind is what tells upper from lower. The null
        // test keeps the first match, and later ones of the same kind are passed over.
        if (!screen && object->kind == Kind::BlackScreen) screen = dynamic_cast<const CBlackScreen*>(object);
        if (!upper && object->kind == Kind::UpperBar) upper = dynamic_cast<const CBlackBar*>(object);
        if (!lower && object->kind == Kind::LowerBar) lower = dynamic_cast<const CBlackBar*>(object);
    }
    return "{\"blackScreenAlpha\":" + (screen ? std::to_string(screen->alpha) : "null") +
           ",\"upperBarY\":" + (upper ? Num(upper->posY) : "null") +
           ",\"lowerBarY\":" + (lower ? Num(lower->posY) : "null") + "}";
}

// The owner is its kind, null once the owner has been deleted (by a room change).
std::string ScenariosJson() {
    std::string s = "[";
    // Finished scenarios are listed as well for as long as the manager holds them; the "finished"
    // field tells them apart.
    for (const auto& scenario : CEventManager::Instance().scenarios) {
        if (s.size() > 1) s += ",";
        const CObjectBase* owner = scenario->owner.Get();
        s += "{\"owner\":" + (owner ? std::to_string(owner->kind) : "null") + "," + Field("frame", scenario->frame) +
             "," + Field("endFrame", scenario->endFrame) + "," + Field("running", scenario->running) + "," +
             Field("finished", scenario->finished) + "}";
    }
    return s + "]";
}

// Any other scene, or none at all, gives 0, so a 0 does not prove that a scene with a fade is
// running.
int SceneFade(const SceneManager& scenes) {
    if (auto* game = dynamic_cast<const SceneGame*>(scenes.current)) return game->fade;
    if (auto* title = dynamic_cast<const SceneTitle*>(scenes.current)) return title->fade;
    return 0;
}

}  // namespace

bool CTraceWriter::Open(const std::string& path, std::string* error) {
    // An existing file is emptied here. Calling this again on an open writer fails as well,
    // because ofstream refuses to open twice.
    out_.open(path, std::ios::trunc);
    if (!out_) {
        *error = path + ": the trace cannot be written";
        return false;
    }
    return true;
}

std::string CTraceWriter::FrameJson(uint64_t frame, const SceneManager& scenes) {
    std::map<int, int> effects;
    // This must be a statement of its own before the long sum below: it fills `effects`, and the
    // order in which the operands of + are evaluated is not fixed, so CountsByKind could otherwise
    // see an empty map.
    std::string world = WorldJson(&effects);
    std::string s = "{\"frame\":" + std::to_string(frame) + ",\"scene\":" + std::to_string(scenes.CurrentIndex()) +
                    ",\"room\":" + std::to_string(CFieldManager::LastRoomRead()) + ",\"fade\":" + std::to_string(SceneFade(scenes)) + ",\"world\":" + world +
                    ",\"worldEffects\":" + CountsByKind(effects) + ",\"screen\":" + ScreenJson() +
                    ",\"overlays\":" + OverlaysJson() + ",\"scenarios\":" + ScenariosJson() +
                    ",\"voices\":" + VoicesJson() +
                    ",\"player\":" + PlayerJson() + ",\"anime\":" + AnimeJson() + ",\"shadow\":" + ShadowJson() +
                    ",\"fan\":" + FanJson() + ",\"camera\":" + CameraJson() + ",\"drawn\":" + DrawnJson() + "}";
    return s;
}

void CTraceWriter::WriteFrame(uint64_t frame, const SceneManager& scenes, const std::string& extra) {
    std::string line = FrameJson(frame, scenes);
    // The last character is the object's closing brace, so `extra` lands just inside it:
    // {"frame":7} with ,"a":1 becomes {"frame":7,"a":1}. This is why each extra field starts with
    // a comma, and why an empty `extra` changes nothing.
    line.insert(line.size() - 1, extra);
    out_ << line << '\n';
    // Flushed every frame, so the lines up to the last finished frame have left the process even
    // if the game crashes in the next one.
    out_.flush();
}
