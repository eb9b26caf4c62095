"""Plans an input file for a replay by steering the real game, headless, from its trace.

The game is deterministic under --input (virtual clock, fixed seed), so a route is built a piece at
a time: each step appends events, replays the whole file so far with --frames and reads the last
trace line to see where the character stands. Slow (each look replays from frame 1) but exact.

    from route import plan
    r = plan(room=1)
    r.walk_to(0, 10)          # closed-loop walk with W, steering the camera yaw by mouse
    r.face(-90); r.blow(160)  # turn west, hold the fan up for 160 frames
    r.jump(glide=30)          # Space, then the button held 30 frames for a glide
    r.save_replay("room1.txt", "1 2", "Room 1: ride the fly box across the pit")

Every planner in this folder builds its route here: plan() runs the game of build/release, or of
the folder ROUTE_BUILD names under build/ (or an absolute path), and save_replay() writes into
tests/replays/ with the header tests/replays/check.sh reads.

W walks along the camera's yaw (0 = +z, 90 = +x); a mouse move of dx turns the yaw by dx / 15
degrees in the frame it arrives, so facing a direction is one event.
"""

import json
import math
import os
import subprocess
import tempfile

MOUSE_DIVISOR = 15.0
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
BUILD = os.path.join(ROOT, "build", os.environ.get("ROUTE_BUILD", "release"), "")
REPLAYS = os.path.join(ROOT, "tests", "replays")


def wrap(angle):
    return (angle + 180.0) % 360.0 - 180.0


class Stuck(Exception):
    pass


def plan(room=None, **kw):
    """A route through the game of BUILD, from the start of `room` (or from the title)."""
    return Route(BUILD + "silvermoth", BUILD + "data", room=room, **kw)


def read_events(path):
    """The (frame, text) events of an input file, its # remarks left out."""
    out = []
    with open(path) as f:
        for line in f:
            words = line.split("#")[0].split()
            if words:
                out.append((int(words[0]), " ".join(words[1:])))
    return out


def first_frame(lines, test, after=0):
    """The first traced frame past `after` whose line passes test, or None."""
    return next((l["frame"] for l in lines if l["frame"] > after and test(l)), None)


def scene_running(line):
    return any(s["running"] for s in line["scenarios"])


class Route:
    def __init__(self, exe, data, room=None, seed=3, args=()):
        self.exe, self.data, self.room, self.seed = exe, data, room, seed
        self.args = list(args)
        self.events = []  # (frame, text)
        self.frame = 1  # the next frame events go to
        self.held = set()
        self._cache = None

    # --- what the game does -------------------------------------------------------------
    def run(self, frames, trace=True, extra=()):
        with tempfile.TemporaryDirectory() as tmp:
            inp = os.path.join(tmp, "in.txt")
            with open(inp, "w") as f:
                f.write(self.text())
            cmd = [self.exe, "--headless", "--data", self.data, "--seed", str(self.seed), "--input", inp,
                   "--frames", str(frames)] + self.args + list(extra)
            if self.room is not None:
                cmd += ["--room", str(self.room)]
            tr = os.path.join(tmp, "trace.jsonl")
            if trace:
                cmd += ["--trace", tr]
            p = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            if p.returncode != 0:
                raise RuntimeError("the game ended with %d: %s" % (p.returncode, p.stderr[-2000:]))
            if not trace:
                return None
            with open(tr) as f:
                return [json.loads(line) for line in f]

    def state(self):
        """The trace line of the last frame written so far (frame - 1)."""
        key = (len(self.events), self.frame)
        if self._cache and self._cache[0] == key:
            return self._cache[1]
        lines = self.run(max(1, self.frame - 1))
        s = lines[-1]
        self._cache = (key, s)
        return s

    def player(self):
        return self.state()["player"]

    def pos(self):
        return self.player()["position"]

    def yaw(self):
        return self.state()["camera"]["yaw"]

    def objects(self, kind):
        """The world's objects of one kind, in the trace's order."""
        return [o for o in self.state()["world"] if o["kind"] == kind]

    def report_scene(self, lines):
        """Prints where the check point's scene starts and where the run ends."""
        last = lines[-1]
        print("scene starts at", first_frame(lines, scene_running), "last", last["room"], last["scene"],
              last["player"] and last["player"]["position"])

    # --- events -------------------------------------------------------------------------
    def add(self, text, frame=None):
        self.events.append((self.frame if frame is None else frame, text))

    def wait(self, n):
        self.frame += n

    def press(self, key):
        if key not in self.held:
            self.add("key %s down" % key)
            self.held.add(key)

    def release(self, key):
        if key in self.held:
            self.add("key %s up" % key)
            self.held.discard(key)

    def hold(self, key, n):
        self.press(key)
        self.wait(n)
        self.release(key)

    def mouse(self, dx, dy=0):
        self.add("mouse %d %d" % (dx, dy))

    def face(self, yaw, wait=1):
        """Turns the camera (and so the walking direction) to yaw degrees."""
        delta = wrap(yaw - self.yaw())
        dx = round(delta * MOUSE_DIVISOR)
        if dx:
            self.mouse(dx)
            self.wait(wait)

    def turn_body(self, yaw):
        """Faces the camera to yaw and turns the character with it by taps of W (15 degrees a frame)."""
        self.face(yaw)
        for _ in range(30):
            if abs(wrap(self.player()["rotation"][1] - yaw)) < 0.5:
                break
            self.hold("W", 1)
        self.wait(8)

    def pitch(self, degrees):
        self.mouse(0, round(degrees * MOUSE_DIVISOR))
        self.wait(1)

    def jump(self, glide=0, hold=2, after=0):
        """Space for `hold` frames; with glide > 0 the button is then held that many frames, from
        `after` frames after Space is let go."""
        self.add("key 0x20 down")
        self.wait(hold)
        self.add("key 0x20 up")
        if glide:
            self.wait(after)
            self.glide(glide)

    def glide(self, n):
        """The button held n frames: a glide in the air, the fan on the ground."""
        self.add("button left down")
        self.wait(n)
        self.add("button left up")

    def blow(self, n):
        """Raises the fan where the character stands and blows for n frames."""
        self.glide(n)
        self.wait(1)

    def wait_while(self, test, step=1):
        """Waits `step` frames at a time for as long as test() holds."""
        while test():
            self.wait(step)

    def run_off(self, settle=240):
        """Walks on 30 frames more, stops and waits `settle`; the trace of the whole route."""
        self.wait(30)
        self.release("W")
        self.wait(settle)
        return self.run(self.frame)

    def walk_to(self, x, z, tol=0.5, step=8, max_frames=3000, stop=True, y_min=None):
        """Walks with W to (x, z), re-aiming every `step` frames; raises Stuck without progress."""
        start = self.frame
        best, since_best = 1e9, 0
        while True:
            p = self.pos()
            dx, dz = x - p[0], z - p[2]
            d = math.hypot(dx, dz)
            if y_min is not None and p[1] < y_min:
                raise Stuck("fell to %.2f at frame %d on the way to (%g, %g)" % (p[1], self.frame, x, z))
            if d < tol:
                break
            if d < best - 0.05:
                best, since_best = d, 0
            else:
                since_best += 1
                if since_best > 12:
                    raise Stuck("no progress towards (%g, %g) from (%.2f, %.2f, %.2f) at frame %d"
                                % (x, z, p[0], p[1], p[2], self.frame))
            if self.frame - start > max_frames:
                raise Stuck("took too long towards (%g, %g)" % (x, z))
            self.face(math.degrees(math.atan2(dx, dz)), wait=0)
            self.press("W")
            self.wait(max(2, min(step, int(d / 0.12 * 0.5))))
        if stop:
            self.release("W")
            self.wait(12)

    def walk_via(self, points, stop=False, **kw):
        """walk_to each (x, z) in turn, walking on through all but (with stop) the last."""
        for i, p in enumerate(points):
            self.walk_to(*p, stop=stop and i == len(points) - 1, **kw)

    def running_jump(self, run, air=40, settle=10, **jump):
        """W held from `run` frames before the jump (see jump()) until `air` frames after it, then
        `settle` frames standing."""
        self.press("W")
        self.wait(run)
        self.jump(**jump)
        self.wait(air)
        self.release("W")
        self.wait(settle)

    # --- output -------------------------------------------------------------------------
    def text(self):
        lines = ["%d %s" % (f, t) for f, t in sorted(self.events, key=lambda e: e[0])]
        return "\n".join(lines) + "\n"

    def write(self, path, *remarks):
        """Writes the input file, each remark a "# " line above the events."""
        with open(path, "w") as f:
            for r in remarks:
                f.write("# %s\n" % r)
            f.write(self.text())

    def save(self, path, visits, *remarks):
        """Writes the replay with the header tests/replays/check.sh reads: its flags (ending at the
        last frame planned) and the rooms it must pass through ("0 1", or "title 0 ... title")."""
        args = ["--seed", str(self.seed), "--frames", str(self.frame)] + self.args
        if self.room is not None:
            args = ["--room", str(self.room)] + args
        self.write(path, "args: " + " ".join(args), "visits: " + visits, *remarks)

    def save_replay(self, name, visits, *remarks):
        """save() into tests/replays/."""
        self.save(os.path.join(REPLAYS, name), visits, *remarks)
