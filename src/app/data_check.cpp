#include "app/data_check.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/directx.h"
#include "app/scene.h"
#include "app/scene_title.h"
#include "audio/sound_manager.h"
#include "event/scenario.h"
#include "field/field_manager.h"
#include "object/object_manager.h"
#include "platform/file_read.h"
#include "platform/services.h"
#include "player/camera.h"
#include "player/player.h"
#include "player/player_fan.h"
#include "resource/data_folder.h"
#include "resource/data_report.h"
#include "resource/mesh_manager.h"
#include "resource/texture_manager.h"

namespace {

// A world object that names a scenario, and the room file line that made it.
struct ScenarioOwner {
    std::string file;
    int line = 0;
    std::string event;
    bool checkPoint = false;
    CObjectBase* object = nullptr;
};

std::vector<ScenarioOwner> g_owners;
// Scenarios already read, by name and by whether a check point owned them. Rooms share scenarios;
// what is wrong in one is said once.
std::set<std::pair<std::string, bool>> g_scenariosRead;
FieldCreator g_makePoint = nullptr;
FieldCreator g_makeFan = nullptr;

// The object the creator just added, when it names a scenario.
void Remember(const FieldParse& parse, const FieldRecord& record, bool checkPoint) {
    if (record.event == "none") return;
    const std::vector<CObjectBase*> named = CObjectManager::Instance()->FindWithEvent();
    if (named.empty() || named.back()->eventName != record.event) return;
    g_owners.push_back({parse.fileName, parse.lineNumber, record.event, checkPoint, named.back()});
}

void MakePoint(FieldParse& parse, const FieldRecord& record) {
    if (g_makePoint) g_makePoint(parse, record);
    Remember(parse, record, true);
}

void MakeFan(FieldParse& parse, const FieldRecord& record) {
    if (g_makeFan) g_makeFan(parse, record);
    Remember(parse, record, false);
}

// The scenario is read as the game reads it when the room starts, with its owner (a fan's may not
// change the room, a check point's may change only to a room of the list).
void CheckScenario(const ScenarioOwner& owner) {
    const std::string path = DataPath(owner.event);
    std::string text, error;
    if (!ReadDataFile(path, &text, &error)) {
        ReportDataProblemAt(owner.file, owner.line, "event(" + owner.event + "): " + error);
        return;
    }
    if (!g_scenariosRead.insert({owner.event, owner.checkPoint}).second) return;
    CScenario scenario;
    scenario.owner.Set(owner.object);
    scenario.LoadText(path, text);
}

// The character as the game scene makes it: its parts, its fan and its shadow.
void AddPlayer(CDirectX* directX) {
    auto* player = new CPlayer();
    player->Init(directX);
    player->kind = Kind::Player;
    auto* fan = new CPlayerFan();
    fan->Init(directX);
    fan->kind = Kind::PlayerFan;
    fan->player = player;
    player->fan = fan;
    CObjectManager::Instance()->AddObject(player);
    CObjectManager::Instance()->AddObject(fan);
    player->CreateShadow(directX);
}

void CheckRoom(CDirectX* directX, int index) {
    CObjectManager* objects = CObjectManager::Instance();
    AddPlayer(directX);
    auto* field = new CFieldManager();  // installs the check point's creator, wrapped below
    field->device = directX;
    field->kind = Kind::FieldManager;
    g_makePoint = SetFieldCreator("point,", &MakePoint);
    g_makeFan = SetFieldCreator("fan", &MakeFan);
    g_owners.clear();
    field->ReadFieldFile(directX, CFieldManager::kRoomFiles[index]);
    SetFieldCreator("point,", g_makePoint);
    SetFieldCreator("fan", g_makeFan);
    objects->AddObject(field);
    for (const ScenarioOwner& owner : g_owners) CheckScenario(owner);
    g_owners.clear();
    objects->Release();  // the sounds stay loaded: one broken file is said once, not once a room
}

void CheckTitle(CDirectX* directX) {
    SceneContext context;
    context.directX = directX;
    SceneTitle title;
    title.Init(&context);
    title.Release(&context);
}

}  // namespace

int CheckData() {
    const int before = DataProblemCount();
    CDirectX directX;
    if (!directX.Init(false)) return DataProblemCount() - before + 1;
    CSoundManager* sounds = CSoundManager::Instance();
    sounds->Init(Platform().sound);
    for (const GameSound& sound : kGameSounds) sounds->Load(sound.positional ? 1 : 0, sound.id, nullptr, sound.fileName);
    CheckTitle(&directX);
    for (int i = 0; i < CFieldManager::kRoomCount; ++i) CheckRoom(&directX, i);
    g_scenariosRead.clear();
    CCameraManager::Instance()->ReleaseAll();
    sounds->ReleaseAll();
    CMeshManager::Instance()->ReleaseAll();
    CTextureManager::Instance()->ReleaseAll();
    directX.ReleaseDevice();
    return DataProblemCount() - before;
}
