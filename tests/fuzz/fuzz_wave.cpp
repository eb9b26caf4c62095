// Feeds arbitrary bytes to the wave reader and then to the sound loader, as the game loads a sound
// file from its data folder onto the null sound device the unit tests use.
//
// The reader must refuse or read them without crashing, and whatever it accepts must hand out
// exactly the data chunk's bytes, never more than the input holds. The loader must agree with the
// reader and with the device's rule for playable formats: a buffer exactly when the reader opens
// the file and the format is playable PCM, as long as the data at that byte rate; every file that
// is refused, cut short or unplayable said as a data problem, and a good file said nothing about.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "audio/wave_file.h"
#include "platform/clock.h"
#include "platform/sound_null.h"
#include "resource/data_folder.h"
#include "resource/data_report.h"

namespace {

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "fuzz_wave: %s\n", what);
    std::abort();
}

// A data folder of this process's own (workers run side by side) and the null device's clock.
struct Game {
    Game() {
        // In memory where there is such a place: a million files written is the run's main cost.
        std::error_code error;
        const std::filesystem::path shm = "/dev/shm";
        const bool inMemory = std::filesystem::is_directory(shm, error);
        folder = (inMemory ? shm : std::filesystem::temp_directory_path()) /
                 ("silvermoth-fuzz-wave-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "sound");
        SetDataFolder(folder.string());
        // The loader's messages are counted through the data report; printing each would only
        // slow the run down.
        std::cerr.rdbuf(nullptr);
    }
    ~Game() {
        CSoundManager::ResetForTests();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    std::unique_ptr<IClock> clock = CreateVirtualClock();
};

// What the reader alone makes of the bytes; the reader's own promises are checked on the way.
struct Reading {
    bool opened = false;
    bool warned = false;
    WaveFormat format;
    uint32_t dataSize = 0;
};

Reading Read(const uint8_t* data, size_t size, const std::string& bytes) {
    Reading reading;
    WaveFile wave;
    if (!wave.OpenMemory("fuzz.wav", bytes)) {
        if (wave.error().empty() || wave.isOpen()) Fault("a refusal without a reason, or left open");
        return reading;
    }
    if (wave.dataSize > size) Fault("more sample bytes than the input holds");
    // Read in pieces whose size the input picks, to reach the piecewise paths too.
    uint32_t piece = 1 + (size > 0 ? data[size - 1] : 0);
    std::vector<uint8_t> buffer(piece);
    uint64_t total = 0;
    for (;;) {
        uint32_t got = 0;
        if (!wave.Read(piece, buffer.data(), &got)) Fault("a read of an open file failed");
        if (got > piece) Fault("a read handed out more than asked");
        if (got == 0) break;
        total += got;
    }
    if (total != wave.dataSize || wave.dataRemaining != 0) Fault("the reads did not hand out the data chunk");
    reading.opened = true;
    reading.warned = !wave.warning().empty();
    reading.format = wave.format;
    reading.dataSize = wave.dataSize;
    return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game game;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const Reading reading = Read(data, size, bytes);
    const bool playable = reading.opened && IsPlayablePcm(reading.format);

    {
        // A new file each time rather than one cut back to nothing, which a disk file system
        // writes out at once.
        const std::filesystem::path path = game.folder / "sound" / "fuzz.wav";
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        std::ofstream file(path, std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file) Fault("cannot write the input into the data folder");
    }
    CSoundDeviceNull device(game.clock.get());  // a fresh one: no buffers from earlier inputs
    CSoundManager* sounds = CSoundManager::Instance();
    CSoundManager::ResetForTests();
    sounds->Init(&device);
    const int before = DataProblemCount();
    const bool positional = size > 0 && (data[0] & 1);
    CSoundBase* sound = sounds->Load(positional ? 1 : 0, SoundId::Click, nullptr, "sound/fuzz.wav");
    const int problems = DataProblemCount() - before;

    if (!sound) Fault("the loader gave no sound object");
    if (sound->IsPositional() != positional) Fault("the sound object is of the other kind");
    if ((sound->buffer != 0) != playable) Fault("a buffer for an unplayable file, or none for a playable one");
    if (playable) {
        const uint64_t ms = uint64_t{reading.dataSize} * 1000 / reading.format.avgBytesPerSec;
        if (device.BufferLengthMs(sound->buffer) != ms) Fault("the buffer is not as long as the data");
    }
    const bool sayable = !playable || reading.warned;
    if ((problems > 0) != sayable) Fault("a bad file not said, or a good one said");
    if (problems > 2) Fault("one file said more than twice");

    if (device.bufferCount() != (playable ? 1u : 0u)) Fault("not one buffer for the one playable file");
    sounds->ReleaseAll();
    if (device.voiceCount() != 0) Fault("releasing every sound left a voice");
    CSoundManager::ResetForTests();
    FlushDataReport();
    return 0;
}
