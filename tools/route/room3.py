# Plans tests/replays/room3.txt and room3_shortcut.txt: run from anywhere after building the
# release preset.
import math, os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from route import plan
HUB = (0.0, 6.4)  # the great wheel's hub (x, y); its boards circle 6 from it in the plane z = 6


def wheel(r):
    return r.objects(7)[0]


def board_under(r):
    """The board nearest below the character."""
    p = r.pos()
    boards = [o["position"] for o in r.objects(8)]
    return min(boards, key=lambda b: math.hypot(b[0] - p[0], b[1] + 0.85 - p[1]))


def wait_for_turn(r, angle):
    """Waits until the wheel has turned to `angle` degrees (0 to 360)."""
    while True:
        a = wheel(r)["rotation"][2]
        left = (angle - a) % 360.0
        if left < 1.0 or left > 359.0:
            return
        r.wait(max(1, int(left / 0.5 * 0.8)))


def blow_rotor(r):
    r.walk_to(-7, -2)
    r.turn_body(-90)
    r.blow(170)


# --- the way: blow the rotor, ride a board over the top of the wheel onto the gallery ------------
r = plan(room=3)
blow_rotor(r)
assert wheel(r)["flg1"] == 1, "the wheel did not start"
r.walk_to(0, 5.8)  # the foot of the wheel, where the boards pass low enough to step on
r.turn_body(0)
r.wait_while(lambda: r.pos()[1] < 1.0, 5)  # until a board scoops the character up
# Step into the middle of the board, which is carrying the character towards -x.
r.wait(20)
b, p = board_under(r), r.pos()
r.face(90 if b[0] > p[0] else -90)
r.hold("W", 18)
r.wait(20)
r.face(0)  # the camera round to the front of the wheel for the ride
print("riding at", [round(v, 2) for v in r.pos()], "board", [round(v, 2) for v in board_under(r)])
# Over the top, the board comes level with the gallery's edge: walk off it, north.
r.wait_while(lambda: board_under(r)[1] < HUB[1] + 5.9, 5)
r.face(0)
r.walk_to(r.pos()[0], 9.5, stop=False)
assert r.pos()[1] > 12.0, "missed the gallery: %s" % r.pos()
r.walk_via([(10, 12), (10, 20)])
r.report_scene(r.run_off())
r.save_replay("room3.txt", "3 4",
              "Room 3, the hall of the great wheel: blow the rusty rotor by the west wall up to speed, which",
              "starts the wheel; wait at its foot for a board to scoop the character up, ride it over the top",
              "and walk off north onto the gallery when the board comes level; through the doorway to the",
              "check point. Planned with tools/route/room3.py.")

# --- the short cut: leave the rotor alone, climb the still board at the foot and jump for the top -
s = plan(room=3)
s.walk_to(0, 4.5)
s.turn_body(0)
s.walk_to(0, 5.7)  # onto the still board at the bottom of the wheel
print("on the still board at", [round(v, 2) for v in s.pos()])
s.running_jump(0, settle=20, glide=40)
s.walk_to(-6.5, 5.5)  # under the board that hangs at the side, 6.35 up
s.turn_body(0)
s.jump(glide=30); s.wait(40)
s.walk_to(3, 6.0)  # at the gallery's face, where the rail leaves its gap
s.running_jump(0, settle=20, glide=45)
s.walk_to(10, 6.5)  # under the doorway
s.turn_body(0)
s.running_jump(0, air=60, settle=0, glide=45)
s.wait(120)
top = max(l["player"]["position"][1] for l in s.run(s.frame))
print("short cut: highest", round(top, 2), "room", s.state()["room"])
s.save_replay("room3_shortcut.txt", "3",
              "Room 3, the short cut that must fail: leave the rotor alone, step onto the still board at the",
              "foot of the wheel and jump and glide for the gallery, then jump at the gallery's face under the",
              "rail's gap and under the doorway. The gallery stands 11.5 high: the check point is never reached.",
              "Planned with tools/route/room3.py.")
