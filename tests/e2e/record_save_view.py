#!/usr/bin/env python3
"""The program driven as a person drives it, on a real X server.

Starts the program for a participant and session with a data folder of its
own, sets the frame rate to its highest, ticks Disturb X, Disturb Y and
Control X, records a run while the pointer sweeps sideways and stops it; checks the run file and its description that
the session saved by itself, saves the run again through Qt's own file dialog,
checks that file, then plots two of its series and checks the picture on the
screen. A label the session cannot use is refused at start.

    record_save_view.py PATH/TO/necker
"""

import json
import math
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journal import journalled, journals  # noqa: E402
from xsession import XSession, temporary_folder  # noqa: E402

# Layout of the window, in client pixels (the panel's children are relative
# to the panel at (16, 40)).
PANEL = (16, 40)
CHECK_BOXES = {  # name: (left, top) in the panel
    "Horiz Angle (X)": (24, 88),
    "Horiz Disturbance": (24, 120),
    "Control X": (8, 208),
    "Disturb X": (8, 224),
    "Disturb Y": (8, 296),
}
FRAME_RATE_SLIDER = (3, 8, 158, 25)  # left, top, width, height in the panel
BUTTONS = {  # name: (left, top) in the client area; all 75 x 25
    "View Data": (8, 0),
    "Save Data": (96, 0),
    "Start Run": (352, 288),
}
DESIGN_CLIENT_WIDTH = 455
FRAME_RATE = 60.0  # the slider's highest, which records the samples below soonest
RUN_LENGTH = 3600  # samples of a full run at that rate
# The disturbances wander slowly, frame by frame: in a run much shorter than
# 180 frames (4 s at the default 45 per second, as long as the sweeps used to
# take) the plotted DistX can lie too close to its mean to be told from the
# centre line.
PLOTTED_SAMPLES = 180

RED, GREEN, BLACK = (255, 0, 0), (0, 255, 0), (0, 0, 0)


def check_box_point(name):
    left, top = CHECK_BOXES[name]
    return PANEL[0] + left + 7, PANEL[1] + top + 8  # on the tick box itself


def frame_rate_slider_point():
    left, top, width, height = FRAME_RATE_SLIDER
    return PANEL[0] + left + width * 7 // 8, PANEL[1] + top + height // 2  # on its groove, right of the handle


def button_point(name):
    left, top = BUTTONS[name]
    return left + 37, top + 12


def stop_run_point():
    # Placed once, while the window still has its design width.
    return DESIGN_CLIENT_WIDTH // 2 - 75 // 2 + 37, 12


class Failure(AssertionError):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


def read_data_file(path):
    with open(path, "rb") as f:
        data = f.read()
    expect(data.endswith(b"\r\n"), "the file ends with CR LF")
    lines = data[:-2].split(b"\r\n")
    count_line = lines[0].decode()
    expect(len(count_line) == 10 and count_line.strip().isdigit(),
           f"count line right-aligned in 10 characters: {count_line!r}")
    rows = [[float(v) for v in line.decode().split(",")] for line in lines[1:]]
    expect(all(len(r) == 6 for r in rows), "six numbers on every sample line")
    return int(count_line), rows


def check_recording(count, rows, mouse_y_blocks):
    angle_x, angle_y, dist_x, dist_y, mouse_x, mouse_y = zip(*rows)
    expect(count == len(rows), f"count line says {count}, file holds {len(rows)} samples")
    expect(0 < count < RUN_LENGTH, f"a stopped run holds part of a run, not {count}")
    for i, r in enumerate(rows):
        expect(abs(r[0] - (r[2] + r[4])) <= 0.0015,
               f"sample {i}: AngleX {r[0]} is not DistX {r[2]} + MouseX {r[4]}")
        # Disturb Y without Control Y: the vertical angle is the disturbance.
        expect(abs(r[1] - r[3]) <= 0.0015, f"sample {i}: AngleY {r[1]} is not DistY {r[3]}")
    expect(len(set(dist_y)) > 10, "DistY varies")
    expect(len(set(dist_x)) > 10, "DistX varies")

    # MouseY: whatever it was before the pointer first came over the stage,
    # then one constant value per horizontal sweep, in the order swept.
    blocks = []
    for value in mouse_y:
        if not blocks or blocks[-1][0] != value:
            blocks.append([value, 0])
        blocks[-1][1] += 1
    values = [v for v, _ in blocks]
    expect(values[-len(mouse_y_blocks):] == mouse_y_blocks,
           f"MouseY runs {values} end with the swept rows {mouse_y_blocks}")
    expect(len(values) <= len(mouse_y_blocks) + 1, f"MouseY changes only between sweeps: {values}")
    # Within the first sweep's stretch the pointer moved sideways only.
    first = len(values) - len(mouse_y_blocks)
    start = sum(n for _, n in blocks[:first])
    stretch = mouse_x[start:start + blocks[first][1]]
    expect(len(set(stretch)) > 5, "MouseX changes while MouseY stays constant")


def pixel(shot, x, y):
    width, _, data = shot
    i = (y * width + x) * 3
    return tuple(data[i:i + 3])


def sampled_row(shot, left, y, width, step):
    """Every `step`th pixel of `width` pixels from (left, y), as colours."""
    shot_width, _, data = shot
    row = data[(y * shot_width + left) * 3:(y * shot_width + left + width) * 3]
    return list(zip(row[0::3 * step], row[1::3 * step], row[2::3 * step]))


def check_plot(shot, origin, size, rows):
    ox, oy = origin
    width, height = size
    band = height // 2
    centres = [band // 2, band // 2 + band]

    # Rows of the client area that are black from edge to edge (the 2-pixel
    # centre lines) lie on the band centres, and nowhere else.
    black_rows = [y for y in range(height)
                  if sampled_row(shot, ox, oy + y, width, 4).count(BLACK) >= 0.9 * len(range(0, width, 4))]
    for centre in centres:
        expect(any(abs(y - centre) <= 1 for y in black_rows),
               f"a black centre line at y = {centre}; black rows are {black_rows}")
    expect(all(min(abs(y - c) for c in centres) <= 1 for y in black_rows),
           f"black lines only at the band centres {centres}: {black_rows}")

    # Each series' dots where the plot rule puts them, in the series' colour:
    # x = Round(width * e / n), y = centre - Round((v - mean) * 125).
    n = len(rows)
    for b, (column, colour) in enumerate([(0, RED), (2, GREEN)]):
        values = [r[column] for r in rows]
        mean = sum(values) / n
        found = drawn = 0
        for e in range(1, n):
            x = round(width * e / n)
            y = centres[b] - round((values[e] - mean) * 125)
            if not (0 <= x < width and 0 <= y < height) or abs(y - centres[b]) <= 2:
                continue  # off the picture, or under the centre line
            drawn += 1
            found += any(pixel(shot, ox + x + dx, oy + y + dy) == colour
                         for dx in (-1, 0, 1) for dy in (-1, 0, 1)
                         if 0 <= x + dx < width and 0 <= y + dy < height)
        expect(drawn >= n // 4, f"series {b + 1}: too few dots off the centre line ({drawn})")
        expect(found >= 0.95 * drawn, f"series {b + 1}: {found} of {drawn} dots in {colour}")
        # And that colour stays within its own band.
        inside = outside = 0
        for y in range(0, height, 2):
            dots = sampled_row(shot, ox, oy + y, width, 2).count(colour)
            if b * band <= y < (b + 1) * band:
                inside += dots
            else:
                outside += dots
        expect(inside > 0 and outside <= inside // 20,
               f"series {b + 1}: {inside} dots in its band, {outside} outside")


def start_refused_label(necker, x):
    """Starts a program with a label it must refuse; check_refused_label
    checks how it ended, while the rest goes on meanwhile."""
    return x.spawn([necker, "--participant", "P_07"])


def check_refused_label(refused):
    status = refused.wait(timeout=30)
    expect(status == 2, f"a participant label with '_' is refused with status 2, not {status}")


def check_session_run(runs, count):
    names = sorted(n for n in os.listdir(runs) if not n.endswith("session.lock"))  # the session's own lock
    expect(names == ["sub-P07_ses-2_run-01.json", "sub-P07_ses-2_run-01.nck"],
           f"the run and its description in the data folder: {names}")
    run_count, _ = read_data_file(os.path.join(runs, "sub-P07_ses-2_run-01.nck"))
    expect(run_count == count, f"the run file holds the run ({run_count} samples, not {count})")
    with open(os.path.join(runs, "sub-P07_ses-2_run-01.json")) as f:
        sidecar = json.load(f)
    expected = {"format": "necker-run", "participant": "P07", "session": "2", "run": 1,
                "samples": count, "stopped_early": True, "frame_rate": FRAME_RATE, "run_length": RUN_LENGTH,
                "control_x": True, "control_y": False, "disturb_x": True, "disturb_y": True}
    for key, value in expected.items():
        expect(sidecar.get(key) == value, f"sidecar {key}: {sidecar.get(key)!r}, not {value!r}")
    times = sidecar["frame_times_s"]
    expect(len(times) == count and times[0] == 0 and all(b > a for a, b in zip(times, times[1:])),
           "one rising frame time per sample, from 0")


def check_program(necker, work, x):
    runs = os.path.join(work, "runs")
    program = x.spawn([necker, "--participant", "P07", "--session", "2", "--data-dir", runs], cwd=work)

    def alive():
        if program.poll() is not None:
            raise Failure(f"the program ended with status {program.returncode}")
        return True

    window = x.wait_for(lambda: alive() and x.visible_windows("^Form1$"), "the window")[0]
    # Maximised by the window manager: wait for it to grow.
    x.wait_for(lambda: x.geometry(window)[2] > DESIGN_CLIENT_WIDTH, "the maximised window")
    left, top, width, height = x.geometry(window)
    extents = x.frame_extents(window)
    outer_width = width + extents[0] + extents[1]

    # A click on the slider's groove gives it the keyboard, and End takes
    # it to its highest rate.
    x.click(window, *frame_rate_slider_point())
    x.run(["xdotool", "key", "End"])
    for name in ("Disturb X", "Disturb Y", "Control X"):
        x.click(window, *check_box_point(name))
    x.click(window, *button_point("Start Run"))
    x.wait_for(lambda: journals(runs), "the run's first frame")  # which makes its journal

    # Two sideways sweeps at two heights, well away from the Stop Run button,
    # each position held for a frame or two: one xdotool for each sweep.
    sweep_rows = [height // 2 + 100, height // 2 - 150]
    for row in sweep_rows:
        steps = []
        for step in range(30):
            steps += ["mousemove", "--sync", "--window", str(window), str(300 + step * 20), str(row),
                      "sleep", "0.03"]
        x.run(["xdotool", *steps])
    x.wait_for(lambda: journalled(runs)[0] >= PLOTTED_SAMPLES, f"{PLOTTED_SAMPLES} samples of the run")
    x.click(window, *stop_run_point())
    expected_mouse_y = [round((row - height // 2) * math.pi / outer_width, 3)
                        for row in sweep_rows]
    # Saved with the frame that ends the run, which also brings the buttons
    # back; the journal goes last.
    x.wait_for(lambda: os.path.exists(os.path.join(runs, "sub-P07_ses-2_run-01.json")) and not journals(runs),
               "the run saved by itself")

    # Save Data, through the dialog, typing a name without the extension.
    x.click(window, *button_point("Save Data"))
    dialog = x.wait_for(lambda: [w for w in x.visible_windows(".") if w != window
                                 and x.geometry(w)[2] > 100], "the save dialog")[0]
    x.wait_for(lambda: x.has_focus(dialog), "the save dialog to have the focus")
    saved = os.path.join(work, "recording.nck")
    x.type_line(os.path.join(work, "recording"))
    x.wait_for(lambda: os.path.exists(saved), "the saved file")
    x.wait_for(lambda: dialog not in x.visible_windows("."), "the dialog to close")
    x.wait_for(lambda: os.path.exists(os.path.join(work, "recording.json")), "the run's description")
    expect(sorted(os.listdir(work)) == ["recording.json", "recording.nck", "runs", "x.log"],
           f"only the data file and its description are written: {sorted(os.listdir(work))}")
    count, rows = read_data_file(saved)
    check_recording(count, rows, expected_mouse_y)
    check_session_run(runs, count)
    with open(saved, "rb") as a, open(os.path.join(runs, "sub-P07_ses-2_run-01.nck"), "rb") as b:
        expect(a.read() == b.read(), "Save Data writes the same run the session saved")

    # Plot AngleX and DistX of the file just saved.
    for name in ("Horiz Angle (X)", "Horiz Disturbance"):
        x.click(window, *check_box_point(name))
    x.click(window, *button_point("View Data"))
    dialog = x.wait_for(lambda: [w for w in x.visible_windows(".") if w != window
                                 and x.geometry(w)[2] > 100], "the open dialog")[0]
    x.wait_for(lambda: x.has_focus(dialog), "the open dialog to have the focus")
    x.type_line(saved)
    x.wait_for(lambda: dialog not in x.visible_windows("."), "the dialog to close")
    x.move(window, width - 5, height - 5)  # the pointer off the picture

    # The plot is drawn by the frame after the dialog closes.
    def plotted():
        shot = x.screenshot()
        return shot if pixel(shot, left + width // 2, top + height // 4) == BLACK or \
            pixel(shot, left + width // 2, top + height // 4 - 1) == BLACK else None
    shot = x.wait_for(plotted, "the plot", timeout=20, interval=0.2)
    if os.environ.get("NECKER_E2E_SCREENSHOT"):
        with open(os.environ["NECKER_E2E_SCREENSHOT"], "wb") as f:
            w, h, data = shot
            f.write(b"P6 %d %d 255\n" % (w, h) + data)
    check_plot(shot, (left, top), (width, height), rows)

    # Closing the window ends the program, cleanly: under the sanitizers
    # this is also where leaks are reported.
    expect(program.poll() is None, "the program is still running")
    x.run(["xdotool", "key", "alt+F4"])
    try:
        status = program.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end when its window was closed")
    expect(status == 0, f"the program ended with status {status}")
    print(f"recorded {count} samples; plot of {width}x{height} at ({left},{top}) checked")


def run(necker):
    with temporary_folder("necker-e2e-") as work:
        log_path = os.path.join(work, "x.log")
        try:
            with open(log_path, "w") as log, XSession(log=log) as x:
                refused = start_refused_label(necker, x)
                check_program(necker, work, x)
                check_refused_label(refused)
        except (Failure, TimeoutError) as failure:
            with open(log_path, errors="replace") as log:
                sys.stderr.write(log.read()[-20000:])
            print(f"FAILED: {failure}", file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(run(os.path.abspath(sys.argv[1])))
