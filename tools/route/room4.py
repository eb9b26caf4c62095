# Plans tests/replays/room4.txt: run from anywhere after building the release preset.
import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from route import plan
r = plan(room=4)


def stage(i):
    return r.objects(18)[i]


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
print("rotor", r.objects(4)[0]["sent"], "at", r.frame)
# Onto the first lift, by the walkway's south end; ride it up and jump west onto the walkway.
r.walk_to(-6.9, -6, tol=0.3)
wait_phase(0, 66)
print("lift A", stage(0)["position"], r.pos())
r.face(-90)
r.running_jump(6)
print("walkway", r.pos())
# North along the walkway; hop the gap onto the second lift while it is down.
r.walk_to(-13, 5.5)
r.turn_body(0)
wait_phase(1, 360)
print("lift B", stage(1)["position"], r.pos())
r.running_jump(12, air=30, settle=0)
r.walk_to(-13, 9.9, tol=0.3)
print("on lift B", r.pos())
# Ride it up and jump north onto the gantry, then walk east to the check point.
r.turn_body(0)
wait_phase(1, 66)
r.running_jump(18)
print("gantry", r.pos())
r.walk_via([(-12, 16.5), (8, 16.5), (10.5, 16.5)], stop=True)
r.wait(340)
r.report_scene(r.run(r.frame))
r.save_replay("room4.txt", "4 title",
              "Room 4, the boiler room: blow the rotor in the middle of the floor up to speed (it starts both",
              "lifts), ride the first lift up and jump west onto the walkway, walk north, hop onto the second",
              "lift, ride it up and jump onto the gantry; the check point at its east end ends the game.",
              "Planned with tools/route/route.py.")
