# Plans tests/replays/room0_shortcut.txt: the ways past the dust piles that must fail. Run from
# anywhere after building the release preset.
import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from route import Stuck, plan
r = plan(room=0)
highest = 0.0


def note_height():
    global highest
    highest = max(highest, r.pos()[1])


# Running jumps with a glide at the gallery's face, south of the steps and north of them.
for z in (-12, 2):
    r.walk_to(-4, z)
    r.face(-90); r.wait(1)
    r.press("W")
    r.wait_while(lambda: r.pos()[0] > -8, 2)
    r.jump(glide=40, after=12)
    r.wait(30); r.release("W"); r.wait(20)
    note_height()
    print("jump at z %g ends at" % z, r.pos())
# Up the steps without blowing: along their north and south edges and straight up the middle.
for z in (-1.3, -5.7, -3.5):
    r.walk_to(-2, z)
    try:
        r.walk_to(-14, z, step=6)
    except Stuck as stuck:
        print("steps at z %g:" % z, stuck)
    note_height()
    r.release("W"); r.wait(10)
    r.jump(); r.wait(40)
    note_height()
    r.walk_to(-2, z)
print("highest centre", highest, "(the gallery's is 4.1)")
r.walk_to(0, 12)
r.walk_to(0, 18.5)
r.wait(60)
r.save_replay("room0_shortcut.txt", "0",
              "Room 0, the laboratory, the short cuts that must fail: running jumps with a glide at the gallery's",
              "face, and the steps up into the arch of dust without blowing it; the gate stays shut.",
              "Planned with tools/route/room0_shortcut.py.")
