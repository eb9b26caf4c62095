# Plans tests/replays/room4.txt: run from anywhere after building the release preset.
import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from route import Route
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
B = os.path.join(ROOT, "build", "release", "")
r = Route(B+"silvermoth", B+"data", room=4)


def stage(i):
    return [o for o in r.state()["world"] if o["kind"] == 18][i]


def wait_phase(i, phase):
    """Waits until lift i reaches the phase (of its 480-frame cycle)."""
    while True:
        p = stage(i)["phase"]
        if p == phase:
            return
        r.wait(max(1, min(40, (phase - p) % 480)))


# Blow the rotor in the middle of the floor from its front until it latches on.
r.walk_to(3, -7)
r.turn_body(0)
r.blow(180)
print("rotor", [o for o in r.state()["world"] if o["kind"] == 4][0]["sent"], "at", r.frame)
# Onto the first lift, by the walkway's south end; ride it up and jump west onto the walkway.
r.walk_to(-6.9, -6, tol=0.3)
wait_phase(0, 66)
print("lift A", stage(0)["position"], r.pos())
r.face(-90)
r.press("W"); r.wait(6)
r.jump()
r.wait(40); r.release("W"); r.wait(10)
print("walkway", r.pos())
# North along the walkway; hop the gap onto the second lift while it is down.
r.walk_to(-13, 5.5)
r.turn_body(0)
wait_phase(1, 360)
print("lift B", stage(1)["position"], r.pos())
r.press("W"); r.wait(12)
r.jump()
r.wait(30); r.release("W")
r.walk_to(-13, 9.9, tol=0.3)
print("on lift B", r.pos())
# Ride it up and jump north onto the gantry, then walk east to the check point.
r.turn_body(0)
wait_phase(1, 66)
r.press("W"); r.wait(18)
r.jump()
r.wait(40); r.release("W"); r.wait(10)
print("gantry", r.pos())
for wp in [(-12, 16.5), (8, 16.5)]:
    r.walk_to(*wp, stop=False)
r.walk_to(10.5, 16.5)
r.wait(340)
lines = r.run(r.frame)
first = next(l["frame"] for l in lines if any(s["running"] for s in l["scenarios"]))
print("scene starts at", first, "last", lines[-1]["room"], lines[-1]["scene"])
r.save(os.path.join(ROOT, "tests", "replays", "room4.txt"), "4 title",
       "Room 4, the boiler room: blow the rotor in the middle of the floor up to speed (it starts both",
       "lifts), ride the first lift up and jump west onto the walkway, walk north, hop onto the second",
       "lift, ride it up and jump onto the gantry; the check point at its east end ends the game.",
       "Planned with tools/route/route.py.")
