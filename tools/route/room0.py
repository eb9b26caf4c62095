# Plans tests/replays/room0.txt: run from anywhere after building the release preset.
import math, os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from route import Route
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
B = os.path.join(ROOT, "build", "release", "")
r = Route(B+"silvermoth", B+"data", room=0)
# From halfway up the steps, blow the drift of dust out of the low arch at their top.
r.walk_to(-1, -3.5)
r.walk_to(-7, -3.5)
r.turn_body(-90)
r.blow(100)
piles = [o for o in r.state()["world"] if o["kind"] == 6 and o["position"][0] < -10]
print("piles left in the arch:", len(piles))
for wp in [(-12,-3.5),(-18,-9),(-18,-14)]:
    r.walk_to(*wp)
r.turn_body(90)
r.blow(190)
for wp in [(-12,-3.5),(-2,-3.5),(0,8),(0,18),(0,24)]:
    r.walk_to(*wp, stop=False)
r.wait(30); r.release("W")
r.wait(240)
lines = r.run(r.frame)
first = next(l["frame"] for l in lines if any(s["running"] for s in l["scenarios"]))
print("scene starts at", first, "last", lines[-1]["room"], lines[-1]["scene"], lines[-1]["player"]["position"])
r.save(os.path.join(ROOT, "tests", "replays", "room0.txt"), "0 1",
       "Room 0, the laboratory: from halfway up the gallery steps blow the drift of dust out of the low",
       "arch at their top, climb to the gallery, blow the rusty fan up to speed from its front, walk through the risen gate",
       "to the check point. Planned with tools/route/route.py.")
