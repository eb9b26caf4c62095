// A throw-away data folder holding every file the title screen loads, with pictures simple
// enough to measure: each letter is a small opaque square in the middle of its transparent
// 128 x 128 picture, so letters and shadows never cover each other on the screen. The folder is
// the game's data folder while the object lives; the previous one is put back when it goes.
// Shared by the unit tests of the title and its render test.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/image.h"
#include "resource/data_folder.h"
#include "unit/audio/wave_bytes.h"

namespace titledata {

constexpr const char* kTitleWord = "SilverMoth";
constexpr int kLetterBlock = 20;  // side of the opaque square in each letter picture
struct Colour {
    uint8_t r, g, b;
};
constexpr Colour kBackColour{200, 200, 200};

inline Image Solid(int w, int h, Colour c, uint8_t a = 255) {
    Image image;
    image.width = w;
    image.height = h;
    for (int i = 0; i < w * h; ++i) image.rgba.insert(image.rgba.end(), {c.r, c.g, c.b, a});
    return image;
}

inline Image LetterPicture() {
    Image image = Solid(128, 128, {255, 255, 255}, 0);
    int from = 64 - kLetterBlock / 2;
    for (int y = from; y < from + kLetterBlock; ++y)
        for (int x = from; x < from + kLetterBlock; ++x) image.rgba[(size_t(y) * 128 + x) * 4 + 3] = 255;
    return image;
}

// A 2 x 2 white 24-bit BMP, rows bottom-up and padded to four bytes.
inline std::string WhiteBmp() {
    using wavebytes::Le16, wavebytes::Le32;
    std::string rows;
    for (int y = 0; y < 2; ++y) rows += std::string(6, '\xff') + std::string(2, '\0');
    std::string info = Le32(40) + Le32(2) + Le32(2) + Le16(1) + Le16(24) + Le32(0) + Le32(uint32_t(rows.size())) +
                       Le32(2835) + Le32(2835) + Le32(0) + Le32(0);
    return "BM" + Le32(uint32_t(14 + info.size() + rows.size())) + Le32(0) + Le32(14 + 40) + info + rows;
}

// Encoding PNGs is most of the cost of a case, so the pictures are encoded once per run.
inline std::string EncodePng(const Image& image) {
    static int counter = 0;
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("sm_title_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + ".png");
    std::string error;
    if (!SavePng(file.string(), image, &error)) throw std::runtime_error(error);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    in.close();
    std::filesystem::remove(file);
    return bytes.str();
}

// File name -> bytes of every file the title loads.
inline std::map<std::string, std::string> TitleFiles(bool fullBackground) {
    std::map<std::string, std::string> files;
    files["texture/Tittle/TittleBack.png"] = EncodePng(fullBackground ? Solid(640, 480, kBackColour)
                                                                      : Solid(8, 8, kBackColour));
    std::string letter = EncodePng(LetterPicture());
    for (const char* c = kTitleWord; *c; ++c) files[std::string("texture/Tittle/Chara/Chara_") + *c + ".png"] = letter;
    files["texture/Tittle/PleaseClick.png"] = EncodePng(Solid(256, 64, {255, 255, 255}));
    files["texture/Tittle/C_ToBeContinued.png"] = EncodePng(Solid(256, 32, {255, 255, 255}));
    files["texture/White.bmp"] = WhiteBmp();
    files["sound/Title_BGM.wav"] = wavebytes::MonoWave(80000);  // 10 s at 8 kHz
    files["sound/Click_00.wav"] = wavebytes::MonoWave(800);  // 100 ms
    return files;
}

class TitleData {
public:
    // The background is small unless asked for: the sized loader pads it to the screen with
    // transparent black, and a full picture costs the unit tests time for nothing.
    explicit TitleData(bool fullBackground = false) : dir_("title") {
        namespace fs = std::filesystem;
        static const std::map<std::string, std::string> small = TitleFiles(false);
        const std::map<std::string, std::string>& files = fullBackground ? Full() : small;
        fs::create_directories(dir_.Path("texture/Tittle/Chara"));
        fs::create_directories(dir_.Path("sound"));
        for (const auto& [name, bytes] : files) dir_.Write(name, bytes);
        previous_ = DataFolder();
        SetDataFolder(dir_.Path(""));
    }
    ~TitleData() { SetDataFolder(previous_); }
    TitleData(const TitleData&) = delete;
    TitleData& operator=(const TitleData&) = delete;

    // Removes a file so a case can see what happens without it.
    void Remove(const std::string& name) const { std::filesystem::remove(dir_.Path(name)); }

private:
    static const std::map<std::string, std::string>& Full() {
        static const std::map<std::string, std::string> full = TitleFiles(true);
        return full;
    }

    wavebytes::TempDir dir_;
    std::string previous_;
};

}  // namespace titledata
