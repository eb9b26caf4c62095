// CRoomPreload: reads the next room's files on a thread of its own while the scene before a room
// change runs, so that the change itself finds them read. It reads the room file, the meshes its
// text names and the pictures those meshes' materials name, decodes them into memory (the X
// reader's mesh, the picture's pixels) and keeps them, with the reason for each file that could
// not be read. It never says anything, touches no cache, no object and no device: the main
// thread's reads (the room reader, the mesh and texture caches) take what it holds instead of
// opening the file, and say what they would have said had they read it themselves.
//
// One preload at a time, owned by the program (Instance). Start begins one (ending any other). The
// room change calls Wait first, so a change that comes early waits for the thread and then takes
// its files rather than reading them again; a read while the thread still runs (something loaded
// during the fade) goes to the file as always. Discard ends it and forgets what was not taken. What the thread does
// depends only on the files, never on when it runs, so the game is the same whether it finishes
// early or the change waits for it.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/render_device.h"
#include "platform/xfile.h"

class CRoomPreload {
public:
    // Gives the meshes (data names) a room file's text names.
    using MeshNames = std::function<std::vector<std::string>(const std::string& text)>;

    static CRoomPreload& Instance();
    ~CRoomPreload();

    // Starts reading the room file `roomFile` (a data name) and what it names, leaving out the
    // meshes and pictures in `skip` (data names the caches hold already). `meshNamesOf` runs on
    // the thread: it may only read its text.
    void Start(const std::string& roomFile, MeshNames meshNamesOf, std::set<std::string> skip);
    // Waits for the thread, if one runs.
    void Wait();
    // Ends the preload (the thread stops after the file it reads) and forgets everything.
    void Discard();
    bool Started() const { return started_; }
    // After Start: whether that room file is the one being read.
    bool IsFor(const std::string& roomFile) const { return started_ && roomFile_ == roomFile; }

    // Each, once the thread has been waited for and when `path` (a path as the data folder gives it) was read
    // ahead, hands over its result (moved out: a second Take of it finds nothing) and returns true:
    // *ok whether it was read, else *error the message a read would have given.
    bool TakeText(const std::string& path, std::string* text, std::string* error, bool* ok);
    bool TakeMesh(const std::string& path, XMeshData* mesh, std::string* error, bool* ok);
    bool TakeImage(const std::string& path, Image* image, std::string* error, bool* ok);

    // After Wait: every data name the room file names that the preload found (the meshes and
    // their pictures, read ahead or skipped as held already): what the next room will use.
    const std::set<std::string>& Names();

    // Tests: how many files were read ahead, by kind.
    size_t PendingCount();

private:
    template <typename T>
    struct Result {
        bool ok = false;
        std::string error;
        T value;
    };

    CRoomPreload() = default;
    void Run(std::string roomFile, MeshNames meshNamesOf, std::set<std::string> skip);
    template <typename T>
    bool Take(std::map<std::string, Result<T>>& from, const std::string& path, T* value, std::string* error, bool* ok);

    std::thread worker_;
    std::atomic<bool> stop_{false};
    bool started_ = false;
    std::string roomFile_;
    // Written by the thread only while it runs, read by the main thread only after it is joined.
    std::map<std::string, Result<std::string>> texts_;
    std::map<std::string, Result<XMeshData>> meshes_;
    std::map<std::string, Result<Image>> images_;
    std::set<std::string> names_;
};
