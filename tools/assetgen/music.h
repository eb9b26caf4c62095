// The stage and title music as mono float samples at 44100 Hz, each a seamless loop of whole
// bars. Owned by tools/assetgen; music.cpp renders them, sounds.cpp writes them out.
#pragma once

#include <vector>

namespace ag {

std::vector<float> StageMusic();
std::vector<float> TitleMusic();

}  // namespace ag
