// The data folder: every file the game reads is named relative to it ("xfile/Object/Book.x",
// "texture/White.bmp", "sound/Click_00.wav", "Field/Labo.txt"). Those names are what the caches
// key on and what a mesh's materials give for their textures, so they never change; only the
// place they are opened from does. main() sets the folder once at start-up (--data and its
// fallbacks), tests set it to their fixture folder, and whatever opens a data file (the mesh and
// texture caches, the sound loader, the room reader) opens DataPath(name).
#pragma once

#include <string>

void SetDataFolder(const std::string& folder);
const std::string& DataFolder();

// The file to open for a data file's name: the name inside the data folder. An absolute name, an
// empty one, and every name while no folder is set are used as they are (relative names are then
// relative to the working directory).
std::string DataPath(const std::string& name);
