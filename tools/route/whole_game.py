# Plans tests/replays/whole_game.txt from the five rooms' replays: a click on the title, then each
# room's replay laid from the frame its room is ready (the game scene running in that room, the
# character free, no scene playing), the title again after the last room and a second click that
# starts a new game. Each room's replay was planned from --room N and starts the same way a room
# entered through a check point does, so no re-planning is needed; re-run this after changing a
# room's replay. Run from anywhere after building the release preset.
import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from route import REPLAYS, first_frame, plan, read_events, scene_running


def room_ready(room):
    return lambda l: (l["scene"] == 1 and l["room"] == room and l["player"]["lock"] == 0
                      and not scene_running(l))


def click(frame):
    return [(frame, "button left down"), (frame + 1, "button left up")]


def main():
    r = plan()  # from the title
    r.events = click(5)
    end, after = 300, 0
    for room in range(5):
        lines = r.run(end + 3000)
        ready = first_frame(lines, room_ready(room), after)
        if ready is None:
            raise SystemExit("room %d never became ready" % room)
        # The room's first frame takes no input: its replay's frame 1 is the frame after.
        room_events = read_events(os.path.join(REPLAYS, "room%d.txt" % room))
        r.events += [(f + ready, t) for f, t in room_events]
        after, end = ready, ready + max(f for f, _ in room_events) + 400
        print("room %d ready at frame %d" % (room, ready))
    lines = r.run(end + 600)
    title = first_frame(lines, lambda l: l["scene"] == 0, after)
    if title is None:
        raise SystemExit("the title never came back")
    r.events += click(title + 60)
    lines = r.run(title + 400)
    again = first_frame(lines, room_ready(0), title)
    if again is None:
        raise SystemExit("the second click started no game")
    print("title back at frame %d, a new game ready at frame %d" % (title, again))
    r.frame = again + 60  # the replay's last frame
    r.save_replay("whole_game.txt", "title 0 1 2 3 4 title 0",
                  "The whole game: a click on the title, the five rooms' replays each from the frame its room",
                  "is ready, the closing picture, the title again and a second click that starts a new game.",
                  "Planned with tools/route/whole_game.py.")


if __name__ == "__main__":
    main()
