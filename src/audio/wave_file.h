// WaveFile: reads a RIFF WAVE file (the game's sounds under "sound/") far enough to hand the
// sound loader its format and then its sample bytes in pieces of any size. Owned by whoever
// opens it, used once per sound file while loading and closed right after (CSoundManager).
//
// Open reads the whole file into memory and checks everything it can before the samples are
// read: the RIFF/WAVE header, a "fmt " of at least 16 bytes and a "data" chunk, both found by id
// anywhere among the sub-chunks. The outer RIFF size is taken leniently (cut to the file's end),
// since writers often get it wrong by the pad byte of an odd last chunk. A file cut off inside
// its "data" chunk still opens with the whole sample frames that arrived, and says so in
// warning(): a sound that stops early is better than none. Any other chunk found cut off before
// "fmt " and "data" are reached is refused: what followed it is gone.
// Every failure returns false and leaves the reason, naming the file, in error().
#pragma once

#include <cstdint>
#include <string>

#include "platform/sound_device.h"

class WaveFile {
public:
    WaveFile();
    ~WaveFile();
    WaveFile(const WaveFile&) = delete;
    WaveFile& operator=(const WaveFile&) = delete;

    bool Open(const std::string& fileName);
    // The same on bytes already in memory; name is what messages call them.
    bool OpenMemory(const std::string& name, const std::string& bytes);
    // Copies up to count sample bytes into dest. Past the end of the data it succeeds with 0.
    bool Read(uint32_t count, uint8_t* dest, uint32_t* bytesRead);
    void Close();

    const std::string& error() const { return error_; }
    // After a successful Open: empty, or one line naming the file that tells what it lacks.
    const std::string& warning() const { return warning_; }
    bool isOpen() const { return open_; }

    WaveFormat format;  // valid after a successful Open
    uint32_t dataSize = 0;  // sample bytes to hand out: the "data" chunk, or what arrived of it
    uint32_t dataRemaining = 0;  // counts down as Read hands bytes out

private:
    struct Chunk {
        uint64_t offset = 0;  // of the chunk's first data byte
        uint32_t size = 0;
    };

    bool OpenBytes(const std::string& name);
    bool ReadHeader();
    // `cutAllowed`: a chunk that runs past the end of the file is taken with what arrived, its
    // declared size left in *declared.
    bool FindChunk(const char id[4], Chunk* chunk, bool cutAllowed = false, uint32_t* declared = nullptr);
    bool ReadFormat(const Chunk& fmt);
    bool ReadBytes(uint64_t offset, void* dest, uint32_t count);
    bool Fail(const std::string& what);

    std::string bytes_;  // the whole file
    bool open_ = false;
    std::string name_;
    std::string error_;
    std::string warning_;
    uint64_t fileSize_ = 0;
    uint64_t riffEnd_ = 0;  // end of the RIFF data, never past the end of the file
    uint64_t readPos_ = 0;  // next sample byte to hand out
};
