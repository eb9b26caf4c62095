// WaveFile: reads a RIFF WAVE file (the game's sounds under "sound/") far enough to hand the
// sound loader its format and then its sample bytes in pieces of any size. Owned by whoever
// opens it, used once per sound file while loading and closed right after (CSoundManager).
//
// Open checks everything it can before the samples are read: the RIFF/WAVE header, a "fmt "
// of at least 16 bytes and a "data" chunk, both found by id anywhere among the sub-chunks.
// A sub-chunk that claims more bytes than the file holds is refused rather than clamped: a
// cut-off file is a broken file, and a clear message beats playing whatever part of it arrived.
// Only the outer RIFF size is taken leniently (cut to the file's end), since writers often get
// it wrong by the pad byte of an odd last chunk while every chunk inside is whole.
// Every failure returns false and leaves the reason, naming the file, in error().
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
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
    bool isOpen() const { return stream_ != nullptr; }

    WaveFormat format;  // valid after a successful Open
    uint32_t dataSize = 0;  // size of the "data" chunk
    uint32_t dataRemaining = 0;  // counts down as Read hands bytes out

private:
    struct Chunk {
        uint64_t offset = 0;  // of the chunk's first data byte
        uint32_t size = 0;
    };

    bool OpenStream(std::unique_ptr<std::istream> stream, const std::string& name);
    bool ReadHeader();
    bool FindChunk(const char id[4], Chunk* chunk);
    bool ReadFormat(const Chunk& fmt);
    bool ReadBytes(uint64_t offset, void* dest, uint32_t count);
    bool Fail(const std::string& what);

    std::unique_ptr<std::istream> stream_;
    std::string name_;
    std::string error_;
    uint64_t fileSize_ = 0;
    uint64_t riffEnd_ = 0;  // end of the RIFF data, never past the end of the file
    uint64_t readPos_ = 0;  // next sample byte to hand out
};
