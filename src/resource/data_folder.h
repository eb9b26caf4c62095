// The data folder: every file the game reads is named relative to it ("xfile/Object/Book.x",
// "texture/White.bmp", "sound/Click_00.wav", "Field/Labo.txt"). Those names are what the caches
// key on and what a mesh's materials give for their textures, so they never change; only the
// place they are opened from does. main() sets the folder once at start-up (--data and its
// fallbacks), tests set it to their fixture folder, and whatever opens a data file (the mesh and
// texture caches, the sound loader, the room reader, the scenario reader) opens DataPath(name).
//
// Names come from data files (a room line names its meshes and scenarios, a mesh its textures),
// so DataPath is also where a name is held to the folder: a name stays inside it. One that is
// absolute, climbs out through "..", or holds a control byte (a NUL would cut it short where the
// system opens it) is refused and reported, and nothing is opened.
#pragma once

#include <string>
#include <string_view>

void SetDataFolder(const std::string& folder);
const std::string& DataFolder();

// Why `name` cannot name a data file ("is absolute", "leads out of the data folder", "holds the
// control byte 0x00"), or "" when it can. Names that go down into subfolders, "./" and a ".."
// that comes back down inside the folder ("xfile/../texture/a.png") are fine. With no folder set
// (tests and tools naming their own files) only control bytes are refused.
std::string DataNameProblem(std::string_view name);

// The file to open for a data file's name: the name inside the data folder. A name DataNameProblem
// refuses is reported through the data report (after the innermost report scope's place, the line
// that named it) with the name quoted printably, and false is returned with *path empty. An empty
// name stays empty rather than naming the folder itself (whoever opens it says no such file).
// With no folder set names are used as they are, relative to the working directory.
bool DataPath(const std::string& name, std::string* path);
// The same as a value: "" for a refused name (reported as above).
std::string DataPath(const std::string& name);
// The same without a word: a refused name gives false and *path empty. For the room preloader's
// thread, which reads ahead and leaves every message to the read that takes its work.
bool DataPathQuiet(const std::string& name, std::string* path);
