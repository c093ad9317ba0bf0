#!/usr/bin/env python3
"""A protocol row's rating answered by clicks, as a participant answers it.

A protocol of a practice row and a rated row, one second each. The first
screen's heading must read "Practice 1 of 1" and the second's "Run 1 of 1"
(read from the screen). After the rated run its question and scale come up;
its run is already saved with an empty rating, a key press changes nothing,
one click selects point 3 and a click on "Continue" confirms it, which
rewrites the run's sidecar with the rating and the time it took. The BIDS
export's scans.tsv carries the rating, and the validator reports no error
and no warning.

    protocol_rating.py PATH/TO/necker PATH/TO/necker-data PATH/TO/bids-validator

Exits 77 (skipped) when the validator is not installed (npm ci in
tests/bids-validator), after every other check.
"""

import csv
import json
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cli"))
from bids_validator_check import issues  # noqa: E402
from protocol_session import SCREEN, Program, check_participant_view, run_name, wait_saved  # noqa: E402
from record_save_view import Failure, expect, pixel  # noqa: E402
from xsession import XSession, temporary_folder  # noqa: E402

SKIPPED = 77

PROTOCOL = """condition,practice,duration_s,rating,rating_scale,rating_labels
warm,yes,1,,,
rated,no,1,How hard was it to hold the cube?,0-4,easy|hard
"""

# Where the participant's view puts a 0-4 scale on this screen: five points
# 80 px apart across the middle, "Continue" under them.
CENTRE = (SCREEN[0] // 2, SCREEN[1] // 2)
POINTS = {value: (CENTRE[0] + (value - 2) * 80, CENTRE[1]) for value in range(5)}
CONTINUE = (CENTRE[0], CENTRE[1] + 115)


def heading_text(x, work):
    """The words above the start mark, read from the screen."""
    width, height = SCREEN[0], CENTRE[1] - 40
    shot = x.screenshot((0, 0, width, height))
    image = os.path.join(work, "heading.ppm")
    with open(image, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height) + shot[2])
    read = subprocess.run(["tesseract", image, "-", "--psm", "6"], capture_output=True, text=True, timeout=60)
    expect(read.returncode == 0, f"tesseract: {read.stderr}")
    return " ".join(read.stdout.split())


def shows_scale(shot):
    # Each point is a black ring of radius 18.
    return all(max(pixel(shot, px + 18, py)) < 100 for px, py in POINTS.values())


def sidecar(runs, number):
    with open(os.path.join(runs, run_name(number, "json"))) as f:
        return json.load(f)


def answer_the_session(x, necker, work, runs):
    program = Program(x, necker, work)
    check_participant_view(x, program.window, "the practice row's screen", mark=True)
    text = heading_text(x, work)
    expect("Practice 1 of 1" in text, f"the practice row's heading: {text!r}")
    program.click_mark()
    wait_saved(x, runs, 1)
    check_participant_view(x, program.window, "the rated row's screen", mark=True)
    text = heading_text(x, work)
    expect("Run 1 of 1" in text, f"the rated row's heading: {text!r}")

    program.click_mark()
    wait_saved(x, runs, 2)
    x.wait_for(lambda: shows_scale(x.screenshot()), "the rating scale")
    # Saved before the answer: a crash now keeps the run, its rating empty.
    before = sidecar(runs, 2)
    expect(before.get("rating") is None and before.get("rating_question") == "How hard was it to hold the cube?",
           f"run 2 saved before the answer: rating {before.get('rating')!r}, {before.get('rating_question')!r}")
    x.run(["xdotool", "key", "3", "Return", "space"])
    x.click(program.window, *POINTS[3])
    x.wait_for(lambda: max(pixel(x.screenshot(), *POINTS[3])) < 100, "point 3 filled in as selected")
    expect(sidecar(runs, 2).get("rating") is None, "a selection alone is not an answer")
    x.click(program.window, *CONTINUE)
    x.wait_for(lambda: sidecar(runs, 2).get("rating") == 3, "the rating in run 2's sidecar")
    after = sidecar(runs, 2)
    expect(after["rating_scale"] == "0-4", f"rating_scale {after['rating_scale']!r}")
    expect(0 < after["rating_time_s"] < 60, f"rating_time_s {after['rating_time_s']!r}")
    expect(after["samples"] == before["samples"] and after["run_id"] == before["run_id"],
           "the same run, rewritten with its answer")
    expect(sidecar(runs, 1).get("rating") is None, "the practice row asked nothing")

    check_participant_view(x, program.window, "the closing screen", mark=False)
    program.click_mark()
    status = program.ended()
    expect(status == 0, f"a click on the closing screen ends the program with status 0, not {status}")


def check_bids(necker_data, validator, work, runs):
    """True when the validator was there to judge the export."""
    dataset = os.path.join(work, "dataset")
    files = [os.path.join(runs, run_name(n, "nck")) for n in (1, 2)]
    export = subprocess.run([necker_data, "bids", *files, "-o", dataset, "--author", "Ada Lovelace",
                             "--author", "Alan Turing"],
                            capture_output=True, text=True, timeout=120)
    expect(export.returncode == 0, f"necker-data bids: status {export.returncode}: {export.stderr}")
    scans = os.path.join(dataset, "sub-P01", "ses-1", "sub-P01_ses-1_scans.tsv")
    with open(scans, newline="") as f:
        rows = list(csv.DictReader(f, delimiter="\t"))
    expect([row.get("rating") for row in rows] == ["n/a", "3"], f"scans.tsv ratings: {rows}")
    expect(rows[1].get("rating_scale") == "0-4", f"scans.tsv rating_scale: {rows[1]}")
    if not os.access(validator, os.X_OK):
        print(f"no validator at {validator}: npm ci in tests/bids-validator")
        return False
    checked = subprocess.run([validator, "--json", dataset], capture_output=True, text=True, timeout=300)
    found = issues(json.loads(checked.stdout))
    expect(not found, f"the validator's errors and warnings: {found}")
    return True


def run(necker, necker_data, validator):
    with temporary_folder("necker-e2e-rating-") as work:
        log_path = os.path.join(work, "x.log")
        runs = os.path.join(work, "runs")
        with open(os.path.join(work, "p.csv"), "w") as f:
            f.write(PROTOCOL)
        try:
            with open(log_path, "w") as log, XSession(*SCREEN, log=log) as x:
                answer_the_session(x, necker, work, runs)
            validated = check_bids(necker_data, validator, work, runs)
        except (Failure, TimeoutError) as failure:
            with open(log_path, errors="replace") as log:
                sys.stderr.write(log.read()[-20000:])
            print(f"FAILED: {failure}", file=sys.stderr)
            return 1
    print("a rating answered by clicks, saved and exported")
    return 0 if validated else SKIPPED


if __name__ == "__main__":
    sys.exit(run(*(os.path.abspath(a) for a in sys.argv[1:4])))
