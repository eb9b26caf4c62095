# Plans the replays of tests/replays/ that try to break a room rather than solve it: a way past a
# puzzle that a jump or a glide once found, a floor the character once sank into, a crate it was
# once shut inside. Each must fail to do what it tries; tests/replays/check.sh holds it to its
# "# never:" lines and to the room's floor. Run from anywhere after building the release preset
# (ROUTE_BUILD=<folder under build/> picks another build):
#   python3 tools/route/faults.py [name ...]        all of them, or those named
import math, os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from route import ROOT, Stuck, plan as route


def run_until(r, test, most=300, step=1):
    for _ in range(most):
        r.wait(step)
        if test(r.pos()):
            return


def wheel_foot():
    """Room 3: west along the wheel's foot, pressed against the gallery's face under the rim, and a
    jump at x 1.4. The rim's facets, met nearly edge-on by the forward ray, once pushed the
    character into the floor, where it stayed."""
    r = route(3)
    r.walk_to(5, 6.5)
    r.face(-80)
    r.press("W")
    run_until(r, lambda p: p[0] < 1.45, step=2)
    r.jump()
    r.wait(60)
    r.release("W")
    r.wait(30)
    r.save_replay("room3_wheel_foot.txt", "3",
                  "Room 3: west along the foot of the still wheel, pressed against the gallery's face under",
                  "its rim, then a jump at x 1.4: the character must not sink into the floor. Planned with",
                  "tools/route/faults.py.")


def jump_at_wheel():
    """Room 3: a standing jump from (-3, 0.5) facing the still wheel, 15 degrees east of north: the
    centre once dipped to 0.2 for a frame, the legs in the planks."""
    r = route(3)
    r.walk_to(-3, 0.5)
    r.turn_body(15)
    r.wait(10)
    r.jump()
    r.wait(50)
    r.save_replay("room3_jump_at_wheel.txt", "3",
                  "Room 3: a standing jump facing the still wheel from (-3, 0.5): the character must not dip",
                  "into the floor. Planned with tools/route/faults.py.")


def stump_glide(yaw, name, remark):
    """Room 1: a running jump from the tip of the near west girder stump, the glide held from the
    15th frame."""
    r = route(1)
    tip = 0.85
    r.walk_to(-0.4 - (tip + 4.0) * math.tan(math.radians(yaw)), -4.0)
    r.turn_body(yaw)
    r.press("W")
    run_until(r, lambda p: p[2] >= tip)
    r.jump(glide=80, hold=15)
    r.wait(60)  # still walking north: off the crate onto the far floor, if it got there
    r.release("W")
    r.wait(60)
    r.save_replay(name, "1", *remark)


def into_crate():
    stump_glide(8, "room1_into_crate.txt", [
        "never: 1 0.75 3.25 9.8 12.2 0.05 1.45",
        "Room 1: a gliding jump from the tip of the near west girder stump, 8 degrees east of north,",
        "the glide from its 15th frame, at the floating crate's side: such a jump once left the",
        "character inside the crate, between its bottom and its top, for good. Planned with",
        "tools/route/faults.py."])


def crate_from_stump():
    stump_glide(11, "room1_crate_from_stump.txt", [
        "never: 1 -6 6 13 30 -0.5",
        "Room 1: a gliding jump from the tip of the near west girder stump, 11 degrees east of north:",
        "it once landed on the crate where it floats and walked off it onto the far floor. Planned",
        "with tools/route/faults.py."])


def steps_jump(name, start, yaw, remark):
    """Room 0: a running jump with a glide from the top of the gallery steps, round the end of one
    of the arch's side walls."""
    r = route(0)
    r.walk_to(-5, -3.5)
    r.walk_to(-9.3, -3.5)
    r.walk_to(*start, tol=0.3)
    r.turn_body(yaw)
    r.press("W")
    r.wait(3)
    r.jump(glide=60, after=14)
    r.wait(10)
    r.release("W")
    r.wait(60)
    r.save_replay(name, "0", "never: 0 -20 -10.3 -20 4 3.9", *remark)


def steps_south():
    steps_jump("room0_steps_south.txt", (-9.0, -5.8), 235, [
        "Room 0: a running jump with a glide from the top of the gallery steps, heading 235 degrees",
        "round the south side of the arch: it once landed on the gallery with the drift in place.",
        "Planned with tools/route/faults.py."])


def steps_north():
    steps_jump("room0_steps_north.txt", (-9.2, -1.4), 315, [
        "Room 0: the same from the north corner of the top step, heading 315 degrees round the",
        "arch's north side. Planned with tools/route/faults.py."])


def glide_taps():
    """Room 2: a jump, then the glide button pressed 15 frames and let go 3, for 360 frames. Every
    press once restarted the glide's rise, and the character climbed to the ceiling."""
    r = route(2)
    r.wait(40)
    r.jump()
    for _ in range(20):
        r.glide(15)
        r.wait(3)
    r.wait(30)
    r.save_replay("room2_glide_taps.txt", "2", "never: 2 -20 20 -25 25 3.2",
                  "Room 2: a jump from the start, then the glide button tapped (15 frames down, 3 up) for 360",
                  "frames: one glide a jump, so the character climbs no higher than one glide takes it.",
                  "Planned with tools/route/faults.py.")


def boiler_walk():
    """Room 0: round the boiler at (-15, 0, 15), and from each of eight sides straight into it for
    70 frames: tests/e2e/boiler_walk.sh holds the character clear of it and in the room."""
    r = route(0)
    cx, cz = -15.0, 15.0
    for side in range(8):
        a = math.radians(side * 45.0)
        r.walk_to(cx + 3.6 * math.sin(a), cz + 3.6 * math.cos(a), tol=0.3)
        start = r.frame
        try:  # steered at the axis until the boiler stops the walk
            r.walk_to(cx, cz, tol=0.1, step=4, stop=False)
        except Stuck:
            pass
        r.wait(max(0, 70 - (r.frame - start)))
        r.release("W")
        r.wait(12)
    r.write(os.path.join(ROOT, "tests", "fixtures", "input_room0_boiler.txt"),
            "Run with --room 0 --seed 3: the player walks round the boiler at (-15, 0, 15), turned 45 degrees,",
            "and from each of eight sides walks straight into it for 70 frames. Planned with",
            "tools/route/faults.py boiler_walk.")


PLANS = {f.__name__: f for f in (wheel_foot, jump_at_wheel, into_crate, crate_from_stump, steps_south,
                                 steps_north, glide_taps, boiler_walk)}

if __name__ == "__main__":
    for name in sys.argv[1:] or PLANS:
        PLANS[name]()
        print("planned", name)
