#!/usr/bin/env bash
# Game code reaches SDL, OpenGL and OpenAL only through src/platform/: no other file may include them.
set -u
src="$(cd "$(dirname "$0")/../../src" && pwd)"
leaks=$(grep -rnE '^\s*#\s*include\s*[<"](SDL2?/|SDL[_.]|GL/|epoxy/|AL/|al\.h|alc\.h|stb_)' "$src" --include='*.h' --include='*.cpp' |
        grep -v "^$src/platform/")
if [ -n "$leaks" ]; then
  echo "platform headers included outside src/platform/:"
  echo "$leaks"
  exit 1
fi
# The check must see the files it is meant to check.
count=$(find "$src" -name '*.cpp' | wc -l)
[ "$count" -gt 5 ] || { echo "only $count sources found under $src"; exit 1; }
echo "ok: $count sources, no platform headers outside src/platform/"
