# Plans tests/replays/room4_shortcut.txt: the short cuts that must fail in the boiler room.
import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from route import plan
r = plan(room=4)


def glide_jump(run=10):
    r.running_jump(run, air=20, settle=12, glide=50, after=10)
    print("after the jump", r.pos())


# Past the rotor without blowing it: onto the still lift and a gliding jump at the walkway.
r.walk_to(-6.7, -6, tol=0.3)
r.face(-90)
glide_jump(6)
# A running, gliding jump at the walkway from the floor.
r.walk_to(-4, 0)
r.face(-90)
glide_jump(40)
# Up on the rotor's post, and a gliding jump from there towards the first lift's well and the walkway.
r.walk_to(3, -6)
r.turn_body(0)
r.running_jump(10)
print("at the post", r.pos())
# A gliding jump at the gantry's face from beside the second lift.
r.walk_to(-6, 9.5)
r.face(0)
glide_jump(8)
r.walk_to(-6, 3)
r.wait(60)
s = r.state()
print("end", s["room"], s["scene"], s["player"]["position"])
r.save_replay("room4_shortcut.txt", "4",
              "Room 4, the boiler room, the short cuts that must fail: the rotor left alone, a gliding jump",
              "from the still first lift at the walkway (4 high), a running gliding jump at it from the floor,",
              "a jump at the rotor's post, and a gliding jump at the gantry's face (8 high) from beside the",
              "second lift; the character stays on the floor. Planned with tools/route/route.py.")
