// Pictures from arbitrary bytes through the loader the texture cache uses (stb's PNG and BMP
// decoders behind our size checks): every input is refused with a reason or gives a picture whose
// pixels are exactly width x height x 4 bytes, within the size the game accepts. Its runs take
// inputs of megabytes and stop at any one allocation past what the largest accepted picture needs
// (tests/CMakeLists.txt), so a file whose data inflates without bound is a finding; a seed of one
// pixel and 600 MB of zeros keeps that path in the corpus.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Image image;
    std::string error;
    if (!LoadImageMemory(data, size, &image, &error)) {
        if (error.empty() || !image.rgba.empty()) __builtin_trap();
        // The loader holds stb to the picture's needs and says so itself: stb running out of
        // memory means some buffer grew past what was checked.
        if (error.find("outofmem") != std::string::npos) __builtin_trap();
        return 0;
    }
    if (image.width < 1 || image.height < 1 || image.width > kMaxImageSide || image.height > kMaxImageSide)
        __builtin_trap();
    if (image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) __builtin_trap();
    return 0;
}
