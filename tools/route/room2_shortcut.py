# Plans tests/replays/room2_shortcut.txt, the short cuts that must fail in the loft: run after building
# the release preset. Without the rotor the first lift stays down and a gliding jump from it falls short
# of the crate platform; a gliding jump at the ledge from the floor falls short; with the lifts running,
# a plain running jump from the loft's edge falls into the gap, and the lifts carry the character up again.
import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from route import plan, scene_running
from room2 import ride_to_loft, stages
r = plan(room=2)


def jump(glide_after=None):
    """Space while walking; the glide (if any) from that many frames after take-off, then lands."""
    if glide_after is None:
        r.jump()
    else:
        r.jump(glide=60, after=glide_after - 2)
    r.release("W")
    r.wait(60)


def highest_since(frame):
    return max(l["player"]["position"][1] for l in r.run(r.frame) if l["frame"] >= frame)


# 1. The lift still: a gliding jump from it at the platform (3.8) falls back to the floor.
r.walk_to(-7.5, 6)
r.face(-90)
r.walk_to(-8.6, 6, stop=False, tol=0.3)
t = r.frame
jump(glide_after=14)
print("from the still lift: highest %.2f, now at" % highest_since(t), r.pos())
assert r.pos()[1] < 1.5
# 2. A gliding jump from the floor at the ledge (6.2).
r.walk_to(6, 14)
r.face(90)
r.walk_to(8, 14, stop=False, tol=0.3)
t = r.frame
jump(glide_after=14)
print("at the ledge from the floor: highest %.2f, now at" % highest_since(t), r.pos())
assert r.pos()[1] < 1.5
# 3. The lifts started and ridden to the loft, then a plain running jump from its edge.
r.walk_to(0, 2)
ride_to_loft(r)
r.walk_to(3.5, 14, stop=False, tol=0.3)
jump()
print("plain jump over the gap: now at", r.pos())
assert r.pos()[1] < 1.5
# 4. The way back: to the first lift again, wait for it at its base and ride it to the platform.
r.walk_to(0, 2)
r.walk_to(-8.5, 5.5)
r.wait_while(lambda: not (stages(r)[0]["phase"] < 30 and stages(r)[0]["position"][1] < 0.41), 10)
r.wait_while(lambda: stages(r)[0]["position"][1] < 3.39, 4)
r.walk_to(-11.5, 6)
print("back on the platform:", r.pos())
assert r.pos()[1] > 4.4
r.wait(30)
lines = r.run(r.frame)
assert not any(scene_running(l) for l in lines), "a check point scenario started"
r.save_replay("room2_shortcut.txt", "2",
              "Room 2, the loft, short cuts that must fail: a gliding jump from the still lift at the crate platform,",
              "a gliding jump from the floor at the check point's ledge, and with the lifts running a plain running",
              "jump from the loft's edge, which falls into the gap; then the first lift carries the character back",
              "up to the platform. Planned with tools/route/room2_shortcut.py.")
