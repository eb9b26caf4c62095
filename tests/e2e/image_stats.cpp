// Measures a picture for the end-to-end scripts, which have no PNG decoder of their own: prints
// its width, height, the number of distinct colours and the most common colour with its share of
// the pixels in percent, on one line:
//   image_stats shot.png    ->    640 480 5123 1a1f3c 12
// Built beside the game by tests/CMakeLists.txt; screenshot.sh calls it.
#include <cstdio>
#include <unordered_map>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: image_stats FILE\n");
        return 2;
    }
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(argv[1], &w, &h, &channels, 3);
    if (!pixels) {
        std::fprintf(stderr, "image_stats: %s: %s\n", argv[1], stbi_failure_reason());
        return 1;
    }
    std::unordered_map<unsigned, long> counts;
    for (long i = 0; i < long(w) * h; ++i) {
        const unsigned char* p = pixels + i * 3;
        ++counts[unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2]];
    }
    stbi_image_free(pixels);
    unsigned top = 0;
    long topCount = 0;
    for (const auto& [colour, count] : counts) {
        if (count > topCount) {
            top = colour;
            topCount = count;
        }
    }
    std::printf("%d %d %zu %06x %ld\n", w, h, counts.size(), top, topCount * 100 / (long(w) * h));
    return 0;
}
