#!/usr/bin/env python3
"""Checks that every folder of src/ includes only from the floors below it.

The floors, top to bottom, are FLOORS; a file may include from its own folder and from any folder
on a lower floor. An include from a higher floor is allowed only when it is listed in UPWARD with
the reason one object there must know the other; anything else is reported with its file and line,
and so is a listed exception that no longer occurs (the list then says more than the code does).

Usage: check_layers.py [SRC_DIR]   (default: the src/ beside this tool's folder). Exit 1 on a fault.
"""
import os
import re
import sys

# Top to bottom. main.cpp sits above them all.
FLOORS = [
    "app",       # scenes, scene manager, flags, settings, trace, pause, screenshots, data check, main loop
    "menu",      # the menus worked over a held picture: pages, items, their layout
    "event",     # scenarios and the events of the scripted scenes
    "field",     # rooms: reader, field manager, what a room holds, check points
    "gimmick",   # fans, gates, fly boxes, wheel boards, rising stages, steam
    "player",    # the character, its camera, fan, wind and shadow
    "anime",     # the character's motions
    "effect",    # depth marks, dust, steam puffs, shadows, the effect quad
    "screen",    # title pictures, black overlays
    "object",    # object base and manager, handles, scenery, the player's collision
    "audio",     # sound manager, wave files
    "resource",  # mesh, texture and sprite caches, the data folder and its report
    "content",   # the game's fixed tables
    "draw",      # CDirectX, SceneContext, the camera base and manager
    "platform",  # window, render devices, input, sound devices, files, maths
]

# (file, included header): the one-object-knows-another cases, each with its reason.
UPWARD = {
    ("event/events_player.cpp", "app/scene.h"):
        "the fade to the title asks the scene manager for the title through the pending scene request",
    ("field/check_point.cpp", "event/event_manager.h"):
        "a check point the character touches starts its scenario",
    ("gimmick/gimmick_fan.cpp", "event/event_manager.h"):
        "a standing fan set going starts the scenarios that wait for it",
    ("anime/motion_base.cpp", "player/player.h"):
        "a motion poses the character that plays it",
    ("anime/motions.cpp", "player/player.h"):
        "a motion poses the character that plays it",
    ("object/player_collision.cpp", "player/player.h"):
        "the character's collision stops, lands and carries the character it tests",
    ("audio/sound_manager.cpp", "object/object_base.h"):
        "a voice follows the position of the object it is attached to",
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "src")
    floor = {name: i for i, name in enumerate(FLOORS)}
    faults = []
    seen = set()
    for folder in sorted(os.listdir(src)):
        path = os.path.join(src, folder)
        if not os.path.isdir(path):
            continue
        if folder not in floor:
            faults.append(f"src/{folder}/: a folder on no floor; add it to FLOORS in tools/layers/check_layers.py")
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith((".cpp", ".h")):
                continue
            rel = f"{folder}/{name}"
            with open(os.path.join(path, name), encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or "/" not in m.group(1):
                        continue
                    target = m.group(1).split("/")[0]
                    if target not in floor:
                        faults.append(f"src/{rel}:{number}: includes \"{m.group(1)}\" from a folder on no floor")
                    elif floor[target] < floor[folder]:
                        if (rel, m.group(1)) in UPWARD:
                            seen.add((rel, m.group(1)))
                        else:
                            faults.append(f"src/{rel}:{number}: includes \"{m.group(1)}\" from {target}/, "
                                          f"a floor above {folder}/")
    for rel, header in sorted(set(UPWARD) - seen):
        faults.append(f"src/{rel}: listed as including \"{header}\" from above, but it no longer does; "
                      "drop the entry")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
