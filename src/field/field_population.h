// What each room-file record builds: the creators behind FieldRecordKinds(). Every creator gets
// the values of its line, builds its object in a fixed order of steps (an Init that makes objects
// of its own adds them before the object itself is added) and hands it to the object manager.
//
// Called by ParseLine (field_parser) only. Gimmicks that are not in the game yet have no creator:
// their records are recognised and reported. A new class plugs in by giving its record's entry a
// creator, in the table in field_population.cpp or through SetFieldCreator.
#pragma once

#include "field/field_parser.h"

// Books stand this far apart in a stack ("books,").
constexpr float kBookStackStep = 0.7f;
// More books than this in one stack is taken for a mistake in the file.
constexpr int32_t kMaxBooksInStack = 1000;

// The room's scale, each part either way: outside it the room shrinks to nothing or grows so far
// that the player never meets a face ("field," records are still built, and the line is reported).
constexpr float kMinRoomScale = 0.01f;
constexpr float kMaxRoomScale = 100.0f;
bool RoomScaleHolds(const D3DXVECTOR3& scale);

constexpr const char* kBookMeshName = "xfile/Object/Book.x";

class CObjectBase;
// Gives the object the line's pos, ang and scale.
void PlaceByRecord(CObjectBase* object, const FieldRecord& record);

void CreateRoom(FieldParse& parse, const FieldRecord& record);  // "field,"
void CreatePlayerStart(FieldParse& parse, const FieldRecord& record);  // "player,"
void CreateBook(FieldParse& parse, const FieldRecord& record);  // "book,"
void CreateBooks(FieldParse& parse, const FieldRecord& record);  // "books,"
void CreateDust(FieldParse& parse, const FieldRecord& record);  // "dust,"
void CreateCage(FieldParse& parse, const FieldRecord& record);  // "cage"
void CreateSceneryObject(FieldParse& parse, const FieldRecord& record);  // "object,"
void CreateFlyBox(FieldParse& parse, const FieldRecord& record);  // "flybox"
void CreateGate(FieldParse& parse, const FieldRecord& record);  // "gate"
void CreateFan(FieldParse& parse, const FieldRecord& record);  // "fan"
void CreateUpStage(FieldParse& parse, const FieldRecord& record);  // "upstage,"
void CreateWheel(FieldParse& parse, const FieldRecord& record);  // "wheel"
void CreateSteamTank(FieldParse& parse, const FieldRecord& record);  // "tank,"
void CreateSteam(FieldParse& parse, const FieldRecord& record);  // "steam,"
