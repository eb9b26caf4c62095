// The data check (`silvermoth --check-data`): reads what the game would read from the data folder
// and says what is wrong with it, without a window and without playing. It reads every room file
// of the room list (CFieldManager::kRoomFiles) through the game's own parser and record creators,
// so every mesh, texture and sound a room's objects use is loaded through the game's caches, and
// every scenario a check point or a standing fan names with event(...) through the scenario parser;
// the title's and the character's meshes, pictures and every sound of the sound table are loaded
// too. Each problem is one line on stderr, "<file>:<line>: <what>" where it comes from a line of a
// text file (resource/data_report.h); nothing is written when all is well.
//
// Beyond what the readers say, it looks for data that reads without a fault and still leaves the
// player stuck or lost: a room whose collision mesh has no face with an area or is flat (a frame
// matrix that collapses it), an object's collision mesh with no face with an area, a player start
// outside the room's collision box or with no floor top below it, a scenario that ends at frame 0
// or before (no "end," line, or a negative one), and "playermove," walks that, added up from
// where their owner stands and walls aside, carry the player outside the room's box before the
// scenario changes the room or stops. The room record's scale and a second room record are said
// by the room reader itself (field/field_population.h).
//
// Called by main() in place of the game, after the data folder is set and a headless platform
// (recorder device, null sound device) is installed. Leaves the caches and managers empty.
#pragma once

// Returns the number of problems found.
int CheckData();
