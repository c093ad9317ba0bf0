#!/usr/bin/env python3
"""A protocol session driven as a participant and an experimenter drive it.

Starts the program with a protocol of three short rows (a practice row
first; each row with its own conditions, frame rate and length). The window must
cover the screen with nothing of the panel or the buttons on it; a click on
the start mark at the centre starts each run. During the second run the
experimenter presses Escape: that run is saved, stopped early, and the
window goes back to the experimenter's view. Started again, the program
continues at the third row, and after it a click on the closing screen ends
the program. The three run files and their descriptions must hold the rows'
settings, each starting with the pointer at the centre (mouse angles 0).
Started a third time, it says every row is done and ends with status 0.

Then `necker-data report` on the three runs must flag run 2 as stopped early.

    protocol_session.py PATH/TO/necker [PATH/TO/necker-data]
"""

import json
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journal import journals  # noqa: E402
from record_save_view import Failure, expect, pixel, read_data_file  # noqa: E402
from xsession import XSession, temporary_folder  # noqa: E402

SCREEN = (1280, 1024)
WHITE = (255, 255, 255)

PROTOCOL = """condition,practice,frame_rate,duration_s,control_x,control_y,disturb_x,disturb_y,set_x,set_y,instructions,disturbance_clock
warmup,yes,30,1,yes,yes,yes,no,0,0,"Practice: keep the cube still, then rest.",time
steady,no,45,2,yes,no,no,yes,0,0.25,,
drift,no,20,1,no,yes,yes,yes,0.5,0,Last run.,time
"""

# What each row's run must say of itself, in the file's (and the session's) order.
EXPECTED = [
    {"condition": "warmup", "practice": True, "frame_rate": 30.0, "run_length": 30,
     "control_x": True, "control_y": True, "disturb_x": True, "disturb_y": False,
     "set_x": 0.0, "set_y": 0.0, "seed": None, "disturbance_clock": "time"},
    {"condition": "steady", "practice": False, "frame_rate": 45.0, "run_length": 90,
     "control_x": True, "control_y": False, "disturb_x": False, "disturb_y": True,
     "set_x": 0.0, "set_y": 0.25, "seed": None, "disturbance_clock": "frame"},
    {"condition": "drift", "practice": False, "frame_rate": 20.0, "run_length": 20,
     "control_x": False, "control_y": True, "disturb_x": True, "disturb_y": True,
     "set_x": 0.5, "set_y": 0.0, "seed": None, "disturbance_clock": "time"},
]

# Where the experimenter's panel and buttons are, in client pixels.
CONTROL_RECTS = [(16, 40, 225, 321), (8, 0, 75, 25), (96, 0, 75, 25), (184, 0, 75, 25),
                 (352, 288, 75, 25)]


def run_name(number, extension):
    return f"sub-P01_ses-1_run-{number:02d}.{extension}"


def all_white(shot, left, top, width, height):
    return all(pixel(shot, x, y) == WHITE
               for y in range(top, top + height) for x in range(left, left + width))


def shows_mark(shot):
    """The start mark at the screen's centre: a black dot inside a black ring
    of radius 12, white between them; no frame of the cube looks like it."""
    cx, cy = SCREEN[0] // 2, SCREEN[1] // 2
    dark = lambda px, py: max(pixel(shot, px, py)) < 100
    return (dark(cx, cy) and all(dark(cx + dx, cy + dy) for dx, dy in ((12, 0), (-12, 0), (0, 12), (0, -12)))
            and all(pixel(shot, cx + dx, cy + dy) == WHITE for dx, dy in ((7, 0), (-7, 0), (0, 7), (0, -7))))


def check_participant_view(x, window, what, mark=None):
    """The window covers the screen and shows nothing of the controls; with
    `mark` given, once the start mark is shown (True) or gone (False)."""
    x.wait_for(lambda: x.geometry(window) == (0, 0) + SCREEN, f"the full-screen window ({what})")
    def shown():
        shot = x.screenshot()
        return shot if mark is None or shows_mark(shot) == mark else None

    shot = x.wait_for(shown, f"the start mark {'shown' if mark else 'gone'} ({what})")
    for rect in CONTROL_RECTS:
        expect(all_white(shot, *rect), f"{what}: nothing but white where the controls would be {rect}")
    return shot


class Program:
    def __init__(self, x, necker, work):
        self.x = x
        self.process = x.spawn([necker, "--participant", "P01", "--session", "1", "--data-dir", "runs",
                                "--protocol", "p.csv"], cwd=work)
        self.window = x.wait_for(lambda: self.alive() and x.visible_windows("^Form1$"), "the window")[0]

    def alive(self):
        if self.process.poll() is not None:
            raise Failure(f"the program ended with status {self.process.returncode}")
        return True

    def click_mark(self):
        # The mark is at the stage's centre, which is the screen's.
        self.x.click(self.window, SCREEN[0] // 2, SCREEN[1] // 2)

    def ended(self):
        try:
            return self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")


def wait_saved(x, runs, number):
    # The journal goes once the run and its description are in place.
    x.wait_for(lambda: os.path.exists(os.path.join(runs, run_name(number, "json"))) and not journals(runs),
               f"run {number} saved")


def wait_running(x, runs, number):
    # The journal comes with the run's first frame.
    x.wait_for(lambda: journals(runs), f"run {number} under way")


def check_first_session(x, necker, work, runs):
    program = Program(x, necker, work)
    shot = check_participant_view(x, program.window, "the first instruction screen", mark=True)
    centre = (SCREEN[0] // 2, SCREEN[1] // 2)
    expect(any(pixel(shot, centre[0] + dx, centre[1]) != WHITE for dx in range(-14, 15)),
           "the start mark at the centre")
    expect(any(pixel(shot, px, py) != WHITE for py in range(100, centre[1] - 40, 3)
               for px in range(200, 1080, 3)), "the instructions above the mark")

    program.click_mark()
    wait_running(x, runs, 1)
    check_participant_view(x, program.window, "the practice run", mark=False)
    wait_saved(x, runs, 1)
    check_participant_view(x, program.window, "the second instruction screen", mark=True)

    program.click_mark()
    wait_running(x, runs, 2)
    x.run(["xdotool", "key", "Escape"])
    wait_saved(x, runs, 2)
    # Back to the experimenter's view: a normal window with its panel.
    x.wait_for(lambda: x.geometry(program.window) != (0, 0) + SCREEN, "the window to leave full screen")
    left, top, _, _ = x.geometry(program.window)
    x.wait_for(lambda: not all_white(x.screenshot((left + 16, top + 40, 225, 321)), 0, 0, 225, 321),
               "the panel to be back")

    program.alive()
    x.run(["xdotool", "key", "alt+F4"])
    status = program.ended()
    expect(status == 0, f"closed by the experimenter, the program ends with status 0, not {status}")
    names = sorted(n for n in os.listdir(runs) if not n.endswith("session.lock"))  # the session's own lock
    expect(names == [run_name(1, "json"), run_name(1, "nck"), run_name(2, "json"), run_name(2, "nck")],
           f"two runs saved in the first session: {names}")


def check_resumed_session(x, necker, work, runs, necker_data):
    """Runs the third row; returns the study's report, begun as soon as the
    last run is saved."""
    program = Program(x, necker, work)
    check_participant_view(x, program.window, "the resumed session's screen", mark=True)
    program.click_mark()
    wait_saved(x, runs, 3)
    report = start_report(necker_data, runs, work)
    check_participant_view(x, program.window, "the closing screen", mark=False)
    program.click_mark()
    status = program.ended()
    expect(status == 0, f"a click on the closing screen ends the program with status 0, not {status}")
    return report


def check_runs(runs):
    sha = None
    for number, expected in enumerate(EXPECTED, start=1):
        with open(os.path.join(runs, run_name(number, "json"))) as f:
            sidecar = json.load(f)
        for key, value in expected.items():
            expect(sidecar.get(key) == value, f"run {number} {key}: {sidecar.get(key)!r}, not {value!r}")
        protocol = sidecar.get("protocol") or {}
        expect({k: protocol.get(k) for k in ("file", "row", "position", "rows", "order")} ==
               {"file": "p.csv", "row": number, "position": number, "rows": 3, "order": "listed"},
               f"run {number} protocol: {protocol}")
        sha = sha or protocol.get("sha256")
        expect(protocol.get("sha256") == sha and len(sha) == 64, f"run {number} protocol sha256: {protocol}")

        count, rows = read_data_file(os.path.join(runs, run_name(number, "nck")))
        stopped = number == 2
        expect(sidecar["stopped_early"] is stopped, f"run {number} stopped_early: {sidecar['stopped_early']}")
        if stopped:
            expect(0 < count < expected["run_length"], f"run 2 stopped early: {count} samples")
        else:
            expect(count == expected["run_length"], f"run {number}: {count} samples, not {expected['run_length']}")
        expect(rows[0][4] == 0.0 and rows[0][5] == 0.0,
               f"run {number} starts with the pointer at the centre: MouseX, MouseY = {rows[0][4:]}")


def start_report(necker_data, runs, work):
    """`necker-data report` on the three runs, left to run while the session
    ends: (the process, the page it writes), or None without necker-data."""
    if necker_data is None:
        return None
    report = os.path.join(work, "report.html")
    files = [os.path.join(runs, run_name(n, "nck")) for n in (1, 2, 3)]
    return subprocess.Popen([necker_data, "report", *files, "-o", report], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True), report


def check_report_flags(started):
    """The study's report flags the run stopped early with that reason; any
    other run flagged may only be for late frames, which say how loaded the
    test machine was, not how the session went."""
    if started is None:
        return
    process, report = started
    try:
        _, errors = process.communicate(timeout=120)
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        raise Failure("necker-data report did not end")
    expect(process.returncode == 0, f"necker-data report: status {process.returncode}: {errors}")
    with open(report, encoding="utf-8") as f:
        html = f.read()
    table = html.split('<table id="flagged">', 1)
    flagged = {}
    if len(table) == 2:
        for row in table[1].split("</table>", 1)[0].split("<tr>")[2:]:
            file = row.split('<td class="file">', 1)[1].split("</td>", 1)[0]
            flagged[os.path.basename(file)] = re.findall(r'<li class="flag">([^<]*)</li>', row)
    expect(run_name(2, "nck") in flagged and "stopped early" in flagged[run_name(2, "nck")],
           f"the report flags run 2 as stopped early: {flagged}")
    for name, reasons in flagged.items():
        others = [r for r in reasons if r != "stopped early" or name != run_name(2, "nck")]
        expect(all("of frames more than 1 ms late" in r for r in others),
               f"{name} is flagged only for what happened to it: {reasons}")


def check_nothing_left(x, necker, work):
    result = subprocess.run([necker, "--participant", "P01", "--session", "1", "--data-dir", "runs",
                             "--protocol", "p.csv"], cwd=work, env=x.env, capture_output=True, text=True,
                            timeout=30)
    expect(result.returncode == 0, f"with every row run, status 0, not {result.returncode}")
    expect("nothing is left to run" in result.stdout, f"says every row is done: {result.stdout!r}")


def run(necker, necker_data):
    with temporary_folder("necker-e2e-protocol-") as work:
        log_path = os.path.join(work, "x.log")
        runs = os.path.join(work, "runs")
        with open(os.path.join(work, "p.csv"), "w") as f:
            f.write(PROTOCOL)
        try:
            with open(log_path, "w") as log, XSession(*SCREEN, log=log) as x:
                check_first_session(x, necker, work, runs)
                report = check_resumed_session(x, necker, work, runs, necker_data)
                check_runs(runs)
                check_nothing_left(x, necker, work)
                check_report_flags(report)
        except (Failure, TimeoutError) as failure:
            with open(log_path, errors="replace") as log:
                sys.stderr.write(log.read()[-20000:])
            print(f"FAILED: {failure}", file=sys.stderr)
            return 1
    print("three protocol runs over two starts checked")
    return 0


if __name__ == "__main__":
    sys.exit(run(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None))
