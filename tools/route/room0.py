# Plans tests/replays/room0.txt: run from anywhere after building the release preset.
import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from route import plan
r = plan(room=0)
# From halfway up the steps, blow the drift of dust out of the low arch at their top.
r.walk_to(-1, -3.5)
r.walk_to(-7, -3.5)
r.turn_body(-90)
r.blow(100)
piles = [o for o in r.objects(6) if o["position"][0] < -10]
print("piles left in the arch:", len(piles))
for wp in [(-12,-3.5),(-18,-9),(-18,-14)]:
    r.walk_to(*wp)
r.turn_body(90)
r.blow(190)
r.walk_via([(-12,-3.5),(-2,-3.5),(0,8),(0,18),(0,24)])
r.report_scene(r.run_off())
r.save_replay("room0.txt", "0 1",
              "Room 0, the laboratory: from halfway up the gallery steps blow the drift of dust out of the low",
              "arch at their top, climb to the gallery, blow the rusty fan up to speed from its front, walk through the risen gate",
              "to the check point. Planned with tools/route/route.py.")
