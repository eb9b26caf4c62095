# Plans tests/replays/room1.txt and room1_shortcut.txt: run from anywhere after building the
# release preset.
import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from route import plan


def crate(r):
    return r.objects(10)[0]["position"]


def solve():
    r = plan(room=1)
    # Down the steps along the west wall and across the bottom of the pit, under the crate.
    r.walk_via([(-1, -8), (-4.5, -1.5), (-4.5, 7), (0, 7.5)])
    # Against the pit's far wall, just beyond the crate's middle: it lies within the fan's cone
    # facing the way back.
    r.walk_to(2, 12.3, tol=0.35)
    # Blow it back to the near edge: it drifts until it is 10 from the fan.
    r.turn_body(180)
    r.blow(240)
    print("crate blown to", crate(r))
    # Back up the steps and onto the crate from the near edge.
    r.walk_via([(-4.5, 7), (-4.5, -1.5)])
    r.walk_to(2, -4.5)
    r.turn_body(0)
    # Its top floats 1.5 above the floor: a running jump from the edge lands on it.
    r.press("W")
    r.wait_while(lambda: r.pos()[2] < -0.3)
    r.jump()
    r.wait_while(lambda: r.player()["isAirborne"] or r.pos()[2] < crate(r)[2] - 0.3, 2)
    r.release("W")
    r.wait(10)
    # Face the way back and blow: the crate carries the rider against the wind, over the pit.
    r.turn_body(180)
    r.add("button left down")
    last = crate(r)[2]
    while True:  # until the crate stops before the far wall
        r.wait(10)
        if crate(r)[2] - last < 0.01:
            break
        last = crate(r)[2]
    r.add("button left up")
    r.wait(2)
    print("over the pit at", r.pos(), "frame", r.frame)
    r.turn_body(0)  # and off it, onto the far floor
    r.walk_to(r.pos()[0], 14, stop=False)
    r.walk_via([(0, 28), (0, 34)])
    lines = r.run_off()
    print("solved: room", lines[-1]["room"], "at", lines[-1]["player"]["position"])
    r.save_replay("room1.txt", "1 2",
                  "Room 1, the passage: down the steps into the pit, blow the floating crate back from under its",
                  "far end to the near edge, climb back up, jump onto the crate, face the way back and blow: it",
                  "carries the rider over the pit; step off and walk on to the check point. Planned with",
                  "tools/route/room1.py.")


def shortcut():
    r = plan(room=1)
    # A run along the crate's lane and a gliding jump from the very edge of the pit.
    r.walk_to(2, -12, stop=False)
    r.walk_to(2, -0.3, tol=0.3, stop=False)
    r.jump(glide=60, after=8)
    r.release("W")
    r.wait(40)
    print("jump ended at", r.pos())
    # The pit's far wall is 4 high: running jumps at it from the bottom get nowhere.
    r.walk_to(1, 11.5, stop=False)
    for _ in range(3):
        r.jump()
        r.wait(50)
    r.release("W")
    r.wait(60)
    lines = r.run(r.frame)
    print("short cut: room", lines[-1]["room"], "at", lines[-1]["player"]["position"])
    r.save_replay("room1_shortcut.txt", "1",
                  "Room 1, the passage, the short cut that must fail: a running jump with a full glide from the",
                  "near edge falls short of the far side of the pit, and jumps at its far wall from the bottom do",
                  "not climb it. Planned with tools/route/room1.py.")


if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] == "solve":
        solve()
    if len(sys.argv) < 2 or sys.argv[1] == "shortcut":
        shortcut()
