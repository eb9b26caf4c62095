/*
 * Parses a RIFF WAVE file held completely in memory. Open and OpenMemory fill bytes_ and share
 * OpenBytes, which checks the header, the format and the sample chunk in turn and sets the
 * position from which Read then copies. Access to the bytes goes through ReadBytes, which checks
 * the bounds. A fault found in the bytes ends in Fail, which closes the record and keeps only the
 * name and the reason.
 */
#include "audio/wave_file.h"

#include <algorithm>
#include <cstring>

#include "platform/file_read.h"

namespace {

constexpr uint64_t kRiffHeaderSize = 12;  // "RIFF", size, "WAVE"
constexpr uint64_t kChunkHeaderSize = 8;  // id, size
constexpr uint16_t kFormatPcm = 1;

// Built byte by byte, so the host's byte order and alignment do not matter: 0x44 0xAC gives
// 0xAC44, or 44100.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
    // Each byte is widened to unsigned first; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Chunk ids are four bytes of anything; keep messages printable.
std::string IdText(const uint8_t* id) {
    std::string s = "'";
    for (int i = 0; i < 4; ++i) s += (id[i] >= 0x20 && id[i] < 0x7f) ? static_cast<char>(id[i]) : '?';
    return s + "'";
}

}  // namespace

WaveFile::WaveFile() = default;
WaveFile::~WaveFile() = default;

bool WaveFile::Open(const std::string& fileName) {
    Close();
    std::string error;
    if (!ReadDataFile(fileName, &bytes_, &error)) {
        error_ = error;
        return false;
    }
    return OpenBytes(fileName);
}

bool WaveFile::OpenMemory(const std::string& name, const std::string& bytes) {
    Close();
    bytes_ = bytes;
    return OpenBytes(name);
}

void WaveFile::Close() {
    // Swapping with an empty string gives the file's memory back, where clear() could keep it
    // allocated. name_ and error_ are left alone, so the reason for a failure can still be read.
    std::string().swap(bytes_);
    open_ = false;
    warning_.clear();
    format = WaveFormat{};
    dataSize = dataRemaining = 0;
    fileSize_ = riffEnd_ = readPos_ = 0;
}

bool WaveFile::OpenBytes(const std::string& name) {
    name_ = name;
    error_.clear();
    // Set before the checks have passed; Fail clears it again through Close.
    open_ = true;
    fileSize_ = bytes_.size();

    Chunk fmt, data;
    uint32_t declared = 0;
    // The order matters: each step runs only if the one before succeeded, and the cut handling
    // below needs blockAlign from ReadFormat. Each FindChunk walks from the start again.
    bool ok = ReadHeader() && FindChunk("fmt ", &fmt) && ReadFormat(fmt) &&
              FindChunk("data", &data, true, &declared);
    if (!ok) return false;
    // True only for a chunk that was cut, since a complete one has exactly its declared size. With
    // 1000 bytes declared, 403 arrived and 4 bytes a frame, 403 % 4 = 3 are dropped and 400 play.
    if (data.size < declared) {
        // Only whole sample frames play; a partial one at the cut is dropped.
        const uint32_t frame = std::max<uint32_t>(format.blockAlign, 1);
        const uint32_t whole = data.size - data.size % frame;
        const std::string cut = "cut short: its 'data' chunk claims " + std::to_string(declared) +
                                " bytes but only " + std::to_string(data.size) + " arrived";
        if (whole == 0) return Fail(cut + ", not one whole sample frame");
        warning_ = name_ + ": " + cut + "; playing " +
                   (whole == data.size ? "those" : "the " + std::to_string(whole) + " that make whole sample frames");
        data.size = whole;
    }
    dataSize = dataRemaining = data.size;
    readPos_ = data.offset;
    return true;
}

bool WaveFile::ReadHeader() {
    uint8_t header[kRiffHeaderSize];
    if (fileSize_ < kRiffHeaderSize || !ReadBytes(0, header, sizeof header) ||
        std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) {
        return Fail("not a RIFF WAVE file");
    }
    // Sloppy writers overstate the RIFF size (often by a missing pad byte); the file's end wins.
    riffEnd_ = std::min<uint64_t>(kChunkHeaderSize + Le32(header + 4), fileSize_);
    return true;
}

// Walks the sub-chunks from the start of the RIFF data, so "fmt " and "data" may come in
// any order with anything between them.
bool WaveFile::FindChunk(const char id[4], Chunk* chunk, bool cutAllowed, uint32_t* declared) {
    uint64_t pos = kRiffHeaderSize;
    while (pos + kChunkHeaderSize <= riffEnd_) {
        uint8_t header[kChunkHeaderSize];
        if (!ReadBytes(pos, header, sizeof header)) return false;
        uint32_t size = Le32(header + 4);
        uint64_t start = pos + kChunkHeaderSize;
        const bool wanted = std::memcmp(header, id, 4) == 0;
        // Filled in for a complete chunk too, so the caller can compare it with the size it got.
        if (declared && wanted) *declared = size;
        // Must be tested before the general refusal below. With data starting at byte 44, 1000
        // bytes claimed and the end at 447, the chunk becomes 403 bytes.
        if (start + size > riffEnd_ && wanted && cutAllowed) {
            *chunk = {start, static_cast<uint32_t>(riffEnd_ - start)};
            return true;
        }
        if (start + size > riffEnd_) {
            return Fail("chunk " + IdText(header) + " at byte " + std::to_string(pos) + " claims " +
                        std::to_string(size) + " bytes but only " + std::to_string(riffEnd_ - start) +
                        " are left in the file");
        }
        if (wanted) {
            *chunk = {start, size};
            return true;
        }
        // A 7-byte chunk whose data starts at 44 puts the next header at 52. If the last pad byte
        // is missing, pos merely passes the end and the loop stops.
        pos = start + size + (size & 1);  // chunks are padded to an even size
    }
    return Fail("no " + IdText(reinterpret_cast<const uint8_t*>(id)) + " chunk");
}

bool WaveFile::ReadFormat(const Chunk& fmt) {
    if (fmt.size < 16) return Fail("'fmt ' chunk is " + std::to_string(fmt.size) + " bytes, needs at least 16");
    uint8_t b[16];
    if (!ReadBytes(fmt.offset, b, sizeof b)) return false;
    WaveFormat f;
    f.formatTag = Le16(b);
    f.channels = Le16(b + 2);
    f.samplesPerSec = Le32(b + 4);
    f.avgBytesPerSec = Le32(b + 8);
    f.blockAlign = Le16(b + 12);
    f.bitsPerSample = Le16(b + 14);
    // A PCM chunk longer than 16 bytes is accepted and its remaining bytes are ignored.
    if (f.formatTag != kFormatPcm) {
        // Other formats carry a count of extra format bytes, then the bytes themselves.
        std::string tag = "'fmt ' chunk of format " + std::to_string(f.formatTag) + " is " +
                          std::to_string(fmt.size) + " bytes, ";
        uint8_t countBytes[2];
        if (fmt.size < 18) return Fail(tag + "too short for its extra-size field");
        if (!ReadBytes(fmt.offset + 16, countBytes, 2)) return false;
        uint16_t count = Le16(countBytes);
        // 18 is the 16 fixed bytes plus the 2-byte count: a 40-byte chunk has room for 22 extra
        // bytes, and a count of 23 is refused.
        if (18u + count > fmt.size) {
            return Fail(tag + "too short for its " + std::to_string(count) + " extra bytes");
        }
        f.extra.resize(count);
        if (count > 0 && !ReadBytes(fmt.offset + 18, f.extra.data(), count)) return false;
    }
    // The values themselves are not judged here; CSoundBase::Load finds out from CreateBuffer
    // whether the device can play them.
    format = std::move(f);
    return true;
}

bool WaveFile::Read(uint32_t count, uint8_t* dest, uint32_t* bytesRead) {
    *bytesRead = 0;
    if (!open_) {
        error_ = (name_.empty() ? std::string("wave file") : name_) + ": read while not open";
        return false;
    }
    // With 10 bytes left, a request for 16 returns 10 and the next returns 0, both as successes.
    uint32_t n = std::min(count, dataRemaining);
    if (n == 0) return true;
    if (!ReadBytes(readPos_, dest, n)) return false;
    readPos_ += n;
    dataRemaining -= n;
    *bytesRead = n;
    return true;
}

bool WaveFile::ReadBytes(uint64_t offset, void* dest, uint32_t count) {
    // The first test keeps the subtraction in the second from wrapping, and subtracting avoids an
    // offset + count that could overflow.
    if (offset > bytes_.size() || count > bytes_.size() - offset) {
        return Fail("read error at byte " + std::to_string(offset));
    }
    std::memcpy(dest, bytes_.data() + offset, count);
    return true;
}

// Leaves the record closed with an empty format, as if Open had never been called.
bool WaveFile::Fail(const std::string& what) {
    // The constant false result lets a check report and leave with return Fail(...).
    std::string name = name_.empty() ? "wave file" : name_;
    Close();
    error_ = name + ": " + what;
    return false;
}
