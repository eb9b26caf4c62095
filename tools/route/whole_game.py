# Plans tests/replays/whole_game.txt from the five rooms' replays: a click on the title, then each
# room's replay laid from the frame its room is ready (the game scene running in that room, the
# character free, no scene playing), the title again after the last room and a second click that
# starts a new game. Each room's replay was planned from --room N and starts the same way a room
# entered through a check point does, so no re-planning is needed; re-run this after changing a
# room's replay. Run from anywhere after building the release preset.
import json
import os
import subprocess
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
B = os.path.join(ROOT, "build", os.environ.get("ROUTE_BUILD", "release"), "")
REPLAYS = os.path.join(ROOT, "tests", "replays")
SEED = 3


def events(path):
    out = []
    for line in open(path):
        words = line.split("#")[0].split()
        if words:
            out.append((int(words[0]), " ".join(words[1:])))
    return out


def text(evs):
    return "".join("%d %s\n" % e for e in sorted(evs, key=lambda e: e[0]))


def run(evs, frames):
    with tempfile.TemporaryDirectory() as tmp:
        inp, trace = os.path.join(tmp, "in.txt"), os.path.join(tmp, "trace.jsonl")
        with open(inp, "w") as f:
            f.write(text(evs))
        subprocess.run([B + "silvermoth", "--headless", "--data", B + "data", "--seed", str(SEED), "--input", inp,
                        "--frames", str(frames), "--trace", trace],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        return [json.loads(line) for line in open(trace)]


def first(lines, after, test):
    return next((l["frame"] for l in lines if l["frame"] > after and test(l)), None)


def room_ready(room):
    return lambda l: (l["scene"] == 1 and l["room"] == room and l["player"]["lock"] == 0
                      and not any(s["running"] for s in l["scenarios"]))


def click(frame):
    return [(frame, "button left down"), (frame + 1, "button left up")]


def main():
    evs = click(5)
    end, after = 300, 0
    for room in range(5):
        lines = run(evs, end + 3000)
        ready = first(lines, after, room_ready(room))
        if ready is None:
            raise SystemExit("room %d never became ready" % room)
        # The room's first frame takes no input: its replay's frame 1 is the frame after.
        room_events = events(os.path.join(REPLAYS, "room%d.txt" % room))
        evs += [(f + ready, t) for f, t in room_events]
        after, end = ready, ready + max(f for f, _ in room_events) + 400
        print("room %d ready at frame %d" % (room, ready))
    lines = run(evs, end + 600)
    title = first(lines, after, lambda l: l["scene"] == 0)
    if title is None:
        raise SystemExit("the title never came back")
    evs += click(title + 60)
    lines = run(evs, title + 400)
    again = first(lines, title, room_ready(0))
    if again is None:
        raise SystemExit("the second click started no game")
    print("title back at frame %d, a new game ready at frame %d" % (title, again))
    with open(os.path.join(REPLAYS, "whole_game.txt"), "w") as f:
        f.write("# args: --seed %d --frames %d\n# visits: title 0 1 2 3 4 title 0\n" % (SEED, again + 60))
        f.write("# The whole game: a click on the title, the five rooms' replays each from the frame its room\n"
                "# is ready, the closing picture, the title again and a second click that starts a new game.\n"
                "# Planned with tools/route/whole_game.py.\n")
        f.write(text(evs))


if __name__ == "__main__":
    main()
