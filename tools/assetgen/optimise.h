// Included first by every generator source. The generator runs as a build step; in a debug
// build its number crunching (music, painted pictures, PNG compression) would take longer
// than compiling the game, so its own code is optimised whatever the build type.
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && !defined(__OPTIMIZE__)
#pragma GCC optimize("O2")
#endif
