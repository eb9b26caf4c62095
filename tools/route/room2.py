# Plans tests/replays/room2.txt: run from anywhere after building the release preset.
import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from route import Route
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
B = os.path.join(ROOT, "build", "release", "")
r = Route(B+"silvermoth", B+"data", room=2)


def stages():
    return [o for o in r.state()["world"] if o["kind"] == 18]


# Onto the first lift (top 0.4) and blow the rotor that faces it from the south-east.
r.walk_to(-8.5, 5.5)
r.turn_body(128.7)
r.blow(165)
# Up to 3.4 with it; across the crate platform onto the second lift before it starts.
while stages()[0]["position"][1] < 3.39:
    r.wait(4)
r.walk_to(-11, 7.5, stop=False)
r.walk_to(-11.5, 10.2)
assert stages()[1]["phase"] < 41 or stages()[1]["phase"] > 400, "missed the second lift"
while r.pos()[1] < 7.5:
    r.wait(4)
# Onto the loft (7.3), east along it, a running jump from its edge and a glide over the gap.
r.walk_to(-11.5, 14)
r.face(90)
r.walk_to(2.9, 14, stop=False, tol=0.3)
r.jump(hold=2)
r.wait(8)
r.add("button left down")
r.wait(60)
r.add("button left up")
r.release("W")
r.wait(240)
lines = r.run(r.frame)
first = next(l["frame"] for l in lines if any(s["running"] for s in l["scenarios"]))
print("scene starts at", first, "last", lines[-1]["room"], lines[-1]["scene"], lines[-1]["player"]["position"])
r.save(os.path.join(ROOT, "tests", "replays", "room2.txt"), "2 3",
       "Room 2, the loft: stand on the first lift, blow the rotor that faces it up to speed, ride up to the",
       "crate platform, step onto the second lift and ride it to the loft, run east along the loft and glide",
       "from its edge over the gap to the ledge with the check point. Planned with tools/route/route.py.")
