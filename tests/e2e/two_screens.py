#!/usr/bin/env python3
"""A protocol session in a two-screen lab: the participant's view on the
second screen, the session's progress on the first.

On an X server with two screens (which Qt reports as two), the program is
started with --screen 1 and a cube size in degrees. The participant's view
must fill screen 1 with nothing of the panel on it, and a run there must
draw the cube at the width the degrees give; the experimenter's window on
screen 0 must say which row runs, how long it has left and the last run's
saved name. A screen that is not there and a cube too large for the screen
are refused with exit status 2 before any window opens.

    two_screens.py PATH/TO/necker
"""

import json
import math
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journal import journals  # noqa: E402
from record_save_view import Failure, expect, pixel  # noqa: E402
from xsession import XSession, temporary_folder  # noqa: E402

EXPERIMENTER = (1280, 1024)
PARTICIPANT = (1024, 768)
WHITE = (255, 255, 255)
WIDTH_CM, DISTANCE_CM, DEGREES = 40.0, 60.0, 8.0

PROTOCOL = """condition,duration_s,cube_size_deg
large,2,8
plain,1,
"""

# Where the experimenter's panel and buttons would be, in client pixels, and
# the screen below the start mark: Start Run itself lies under the
# instructions.
CONTROL_RECTS = [(16, 40, 225, 321), (8, 0, 75, 25), (96, 0, 75, 25), (184, 0, 75, 25),
                 (0, 420, PARTICIPANT[0], PARTICIPANT[1] - 420)]


def all_white(shot, left, top, width, height):
    return all(pixel(shot, x, y) == WHITE
               for y in range(top, top + height) for x in range(left, left + width))


def expected_side():
    """The cube's side for DEGREES at DISTANCE_CM on a screen WIDTH_CM wide."""
    return 2 * DISTANCE_CM * math.tan(math.radians(DEGREES) / 2) * PARTICIPANT[0] / WIDTH_CM


def measured_side(shot):
    """The facing square's width along the centre row, from the middle of its
    left edge's two-pixel line to the middle of its right edge's."""
    cy = PARTICIPANT[1] // 2
    dark = [x for x in range(PARTICIPANT[0]) if max(pixel(shot, x, cy)) < 128]
    if len(dark) < 4:
        return None
    return dark[-1] - dark[0] - 1


def refused(x, necker, work, arguments, message):
    result = subprocess.run([necker, "--data-dir", "runs"] + arguments, cwd=work, env=x.env,
                            capture_output=True, text=True, timeout=30)
    expect(result.returncode == 2, f"{arguments}: exit status {result.returncode}, not 2")
    expect(message in result.stderr, f"{arguments}: {result.stderr.strip()!r} does not say {message!r}")


def progress(x):
    """The title of the experimenter's window on screen 0, which says what it shows."""
    found = x.run(["xdotool", "search", "--screen", "0", "--onlyvisible", "--name", "^necker: "], check=False)
    names = [x.run(["xdotool", "getwindowname", w]).strip() for w in found.split()]
    return names[0] if names else ""


def check_session(x, necker, work):
    runs = os.path.join(work, "runs")
    process = x.spawn([necker, "--participant", "P01", "--session", "1", "--data-dir", "runs",
                       "--protocol", "p.csv", "--screen", "1", "--screen-width-cm", str(WIDTH_CM),
                       "--viewing-distance-cm", str(DISTANCE_CM)], cwd=work)

    def alive():
        if process.poll() is not None:
            raise Failure(f"the program ended with status {process.returncode}")
        return True

    window = x.wait_for(lambda: alive() and x.visible_windows("^Form1$"), "the participant's window")[0]
    x.wait_for(lambda: x.geometry(window) == (0, 0) + PARTICIPANT, "the participant's view to fill screen 1")
    # The mark drawn on the view, not a window mapped but not yet painted,
    # which the server shows black all over.
    def start_mark(s):
        marked = max(pixel(s, PARTICIPANT[0] // 2, PARTICIPANT[1] // 2)) < 100
        painted = min(pixel(s, PARTICIPANT[0] - 5, PARTICIPANT[1] - 5)) > 200
        return s if marked and painted else None

    shot = x.wait_for(lambda: start_mark(x.screenshot(screen=1)), "the start mark on screen 1")
    for rect in CONTROL_RECTS:
        expect(all_white(shot, *rect), f"nothing of the panel on the participant's screen {rect}")
    x.wait_for(lambda: progress(x).startswith("necker: Row 1 of 2, condition large; Instructions"),
               f"the experimenter's window to show row 1 ({progress(x)!r})")

    x.click(window, PARTICIPANT[0] // 2, PARTICIPANT[1] // 2)
    x.wait_for(lambda: journals(runs), "run 1 under way")
    x.wait_for(lambda: re.search(r"Running: [12] s left", progress(x)),
               f"the time left on the experimenter's screen ({progress(x)!r})")
    side = x.wait_for(lambda: measured_side(x.screenshot(screen=1)), "the cube on screen 1")
    print(f"cube of {DEGREES} degrees at {DISTANCE_CM} cm on {WIDTH_CM} cm of {PARTICIPANT[0]} px: "
          f"{expected_side():.2f} px expected, {side} px measured")
    expect(abs(side - expected_side()) <= 1.0, f"the cube is {side} px wide, not {expected_side():.2f}")

    name = "sub-P01_ses-1_run-01"
    x.wait_for(lambda: os.path.exists(os.path.join(runs, name + ".json")) and not journals(runs), "run 1 saved")
    with open(os.path.join(runs, name + ".json")) as f:
        sidecar = json.load(f)
    expect(sidecar["cube_size_deg"] == DEGREES, f"cube_size_deg {sidecar['cube_size_deg']}")
    expect(abs(sidecar["cube_side_px"] - expected_side()) < 1e-6, f"cube_side_px {sidecar['cube_side_px']}")
    expect((sidecar["screen_width_px"], sidecar["screen_height_px"]) == PARTICIPANT,
           f"screen size {sidecar['screen_width_px']} x {sidecar['screen_height_px']}")
    expect(sidecar["screen_width_mm"] > 0 and sidecar["screen_height_mm"] > 0, "the screen's size in mm")
    expect((sidecar["screen_width_cm"], sidecar["viewing_distance_cm"]) == (WIDTH_CM, DISTANCE_CM),
           "the width and distance given")
    expect(abs(sidecar["pixels_per_degree"] - expected_side() / DEGREES) < 0.1,
           f"pixels_per_degree {sidecar['pixels_per_degree']}")
    x.wait_for(lambda: progress(x).startswith("necker: Row 2 of 2, condition plain")
               and progress(x).endswith(f"Last run saved as: {name}.nck"),
               f"row 2 and the saved run on the experimenter's screen ({progress(x)!r})")

    x.click(window, PARTICIPANT[0] // 2, PARTICIPANT[1] // 2)
    x.wait_for(lambda: "Session complete" in progress(x), f"the session complete ({progress(x)!r})")
    with open(os.path.join(runs, "sub-P01_ses-1_run-02.json")) as f:
        plain = json.load(f)
    expect(plain["cube_size_deg"] is None and plain["cube_side_px"] == 200, "row 2 keeps the 200-pixel cube")
    x.click(window, PARTICIPANT[0] // 2, PARTICIPANT[1] // 2)
    status = process.wait(timeout=30)
    expect(status == 0, f"the closing click ends the program with status 0, not {status}")


def run(necker):
    with temporary_folder("necker-two-screens-") as work, \
            XSession(*EXPERIMENTER, more_screens=[PARTICIPANT]) as x:
        with open(os.path.join(work, "p.csv"), "w") as f:
            f.write(PROTOCOL)
        refused(x, necker, work, ["--screen", "2"], "--screen 2: there is no such screen; the screens are 0 (")
        refused(x, necker, work, ["--screen", "1", "--screen-width-cm", "40", "--viewing-distance-cm", "60",
                                  "--cube-size-deg", "60"],
                "--cube-size-deg 60: the cube would be")
        check_session(x, necker, work)


if __name__ == "__main__":
    try:
        run(sys.argv[1])
    except (Failure, TimeoutError) as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        sys.exit(1)
    print("two screens: participant's view on screen 1, progress on screen 0")
