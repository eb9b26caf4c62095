# Plans tests/replays/room2.txt: run from anywhere after building the release preset.
import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from route import plan


def stages(r):
    return r.objects(18)


def ride_to_loft(r):
    """Onto the first lift (top 0.4) and blow the rotor that faces it from the south-east; up to
    3.4 with it, across the crate platform onto the second lift before it starts, up to the loft
    (7.3) and onto it, facing east."""
    r.walk_to(-8.5, 5.5)
    r.turn_body(128.7)
    r.blow(165)
    r.wait_while(lambda: stages(r)[0]["position"][1] < 3.39, 4)
    r.walk_to(-11, 7.5, stop=False)
    r.walk_to(-11.5, 10.2)
    assert stages(r)[1]["phase"] < 41 or stages(r)[1]["phase"] > 400, "missed the second lift"
    r.wait_while(lambda: r.pos()[1] < 7.5, 4)
    r.walk_to(-11.5, 14)
    r.face(90)


def main():
    r = plan(room=2)
    ride_to_loft(r)
    # East along the loft, a running jump from its edge and a glide over the gap.
    r.walk_to(2.9, 14, stop=False, tol=0.3)
    r.jump(glide=60, after=8)
    r.release("W")
    r.wait(240)
    r.report_scene(r.run(r.frame))
    r.save_replay("room2.txt", "2 3",
                  "Room 2, the loft: stand on the first lift, blow the rotor that faces it up to speed, ride up to the",
                  "crate platform, step onto the second lift and ride it to the loft, run east along the loft and glide",
                  "from its edge over the gap to the ledge with the check point. Planned with tools/route/route.py.")


if __name__ == "__main__":
    main()
