#!/usr/bin/env python3
"""Keys a participant presses during a protocol's run, sent as a keyboard sends them.

Starts the program with a protocol of one row whose `responses` are left and
right, and a photodiode square in a corner. Once the run is under way,
xdotool presses and releases left and right in turn at known moments, holds
left long enough for the keyboard to repeat it, and presses a key that does
not count. The run's sidecar must hold each press and release once, in the
order sent, on the frame times' clock and the sample on the screen; then
`necker-data events` must give the same rows and `necker-data bids` a
dataset with the run's events that the official validator passes with no
error and no warning (skipped when the validator is not installed).

It also measures how long after xdotool sent a press the program recorded it.
The program's clock and this script's are both CLOCK_MONOTONIC, but the
sidecar's times count from the run's first frame; where that frame lies on
this script's clock is found from the photodiode square, which changes
colour every frame: each change seen bounds its frame's start from above.
So the delays printed are upper bounds, over by as much as the quickest of
those frames took to reach the screen.

    key_responses.py PATH/TO/necker PATH/TO/necker-data [PATH/TO/bids-validator]
"""

import ctypes
import json
import os
import statistics
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journal import journals  # noqa: E402
from record_save_view import Failure, expect  # noqa: E402
from xsession import ALL_PLANES, ZPIXMAP, XSession, _xlib, temporary_folder  # noqa: E402

SCREEN = (1280, 1024)
PRESSES = 30
HOLD_S = 0.9  # longer than the keyboard's delay before it repeats
PROTOCOL = """condition,frame_rate,duration_s,responses
reversals,30,15,left|right
"""
NAME = "sub-P01_ses-1_run-01"


class Corner:
    """The photodiode square's pixel, read straight from the server over one
    connection, so that a look takes a fraction of a millisecond."""

    def __init__(self, display):
        self.xlib = _xlib()
        self.connection = self.xlib.XOpenDisplay(display.encode())
        self.root = self.xlib.XDefaultRootWindow(self.connection)

    def white(self):
        image = self.xlib.XGetImage(self.connection, self.root, 5, 5, 1, 1, ALL_PLANES, ZPIXMAP)
        value = image.contents.data[0]
        self.xlib.XFree(ctypes.cast(image.contents.data, ctypes.c_void_p))
        self.xlib.XFree(ctypes.cast(image, ctypes.c_void_p))
        return value > 128

    def close(self):
        self.xlib.XCloseDisplay(self.connection)


def watch_frames(corner, seconds):
    """Each change of the square seen: (colour now, last moment it was not yet
    seen, first moment it was seen), for `seconds` from the run's first frame,
    which is the first white."""
    deadline = time.monotonic() + 10
    before = time.monotonic()
    while not corner.white():
        before = time.monotonic()
        expect(before < deadline, "the run's first frame on the screen")
    changes = [(True, before, time.monotonic())]
    end = changes[0][2] + seconds
    shown = True
    previous = changes[0][2]
    while time.monotonic() < end:
        looked = time.monotonic()
        now = corner.white()
        if now != shown:
            changes.append((now, previous, time.monotonic()))
            shown = now
        previous = looked
    return changes


def first_frame_on_our_clock(changes, frame_times):
    """The latest start of the run's first frame that every change seen
    allows, with how much earlier it could have been. Change j shows frame j."""
    latest = min(seen - frame_times[j] for j, (_, _, seen) in enumerate(changes))
    earliest = max(unseen - frame_times[j] for j, (_, unseen, _) in enumerate(changes[1:], start=1))
    return latest, latest - earliest


def send(x, action, key):
    before = time.monotonic()
    x.run(["xdotool", action, key])
    return before, time.monotonic()


def press_keys(x):
    """The keys as a participant reporting reversals presses them; what was
    sent, as (key, press, sent no earlier than, sent no later than)."""
    sent = []
    for i in range(PRESSES):
        key = "Left" if i % 2 == 0 else "Right"
        sent.append((key.lower(), True) + send(x, "keydown", key))
        time.sleep(0.04 + 0.01 * (i % 5))
        sent.append((key.lower(), False) + send(x, "keyup", key))
        time.sleep(0.05 + 0.013 * (i % 7))
    send(x, "key", "a")  # not a key of the row's
    sent.append(("left", True) + send(x, "keydown", "Left"))
    time.sleep(HOLD_S)
    sent.append(("left", False) + send(x, "keyup", "Left"))
    return sent


def check_sidecar(sidecar, sent):
    expect(sidecar["responses"] == "left|right", f"responses: {sidecar['responses']!r}")
    events = sidecar["events"]
    expect([(e["key"], e["kind"] == "press") for e in events] == [(k, p) for k, p, _, _ in sent],
           f"each press and release once, in the order sent (the held key not repeated), none of 'a': "
           f"{[(e['key'], e['kind']) for e in events]}")
    times = sidecar["frame_times_s"]
    for e in events:
        sample = e["sample"]
        expect(0 <= sample < len(times) and times[sample] <= e["time_s"]
               and (sample + 1 == len(times) or e["time_s"] <= times[sample + 1]),
               f"{e} lies in the frame of its sample")
    expect(all(a["time_s"] <= b["time_s"] for a, b in zip(events, events[1:])), "events in time order")
    return events


def check_events_table(necker_data, nck, events):
    made = subprocess.run([necker_data, "events", nck], capture_output=True, text=True, timeout=60)
    expect(made.returncode == 0, f"necker-data events: status {made.returncode}: {made.stderr}")
    lines = made.stdout.splitlines()
    expect(lines[0] == "file,participant,session,run,condition,practice,key,kind,time_s,sample",
           f"the events table's header: {lines[0]}")
    rows = [line.split(",")[-4:] for line in lines[1:]]
    expect([(r[0], r[1], float(r[2]), int(r[3])) for r in rows] ==
           [(e["key"], e["kind"], e["time_s"], e["sample"]) for e in events],
           "the events table holds the sidecar's events")
    expect(all(line.split(",")[1:6] == ["P01", "1", "1", "reversals", "FALSE"] for line in lines[1:]),
           "every row names the run")


def check_bids(necker_data, validator, nck, work, events):
    dataset = os.path.join(work, "dataset")
    made = subprocess.run([necker_data, "bids", nck, "-o", dataset, "--author", "A. Researcher",
                           "--author", "B. Researcher"], capture_output=True, text=True, timeout=60)
    expect(made.returncode == 0, f"necker-data bids: status {made.returncode}: {made.stderr}")
    stem = os.path.join(dataset, "sub-P01", "ses-1", "beh", "sub-P01_ses-1_task-necker_run-01_events")
    with open(stem + ".tsv") as f:
        rows = [line.rstrip("\n").split("\t") for line in f]
    presses = [e for e in events if e["kind"] == "press"]
    expect(rows[0] == ["onset", "duration", "trial_type", "sample"] and len(rows) == len(presses) + 1,
           f"a row per press: {len(rows) - 1} for {len(presses)}")
    expect(all(r[2] == p["key"] and float(r[1]) > 0 for r, p in zip(rows[1:], presses)),
           "each press with its key and how long it was held")
    if not validator or not os.access(validator, os.X_OK):
        print("no BIDS validator installed: the export's check by it is skipped")
        return
    checked = subprocess.run([validator, "--json", dataset], capture_output=True, text=True, timeout=300)
    report = json.loads(checked.stdout)
    found = [(s, i["key"]) for s in ("errors", "warnings") for i in report["issues"][s]]
    expect(not found, f"the validator passes the export: {found}")


def measure(events, sent, first_frame, sent_at):
    """Median and p99 of the presses' delays in ms, from when xdotool was
    started (sent_at 2) or had ended (3), having sent the key."""
    delays = sorted((first_frame + e["time_s"] - s[sent_at]) * 1000
                    for e, s in zip(events, sent) if s[1])
    p99 = delays[min(len(delays) - 1, round(0.99 * (len(delays) - 1)))]
    return statistics.median(delays), p99, len(delays)


def run(necker, necker_data, validator):
    with temporary_folder("necker-e2e-keys-") as work:
        log_path = os.path.join(work, "x.log")
        runs = os.path.join(work, "runs")
        with open(os.path.join(work, "p.csv"), "w") as f:
            f.write(PROTOCOL)
        try:
            with open(log_path, "w") as log, XSession(*SCREEN, log=log) as x:
                program = x.spawn([necker, "--participant", "P01", "--session", "1", "--data-dir", "runs",
                                   "--protocol", "p.csv", "--photodiode", "top-left"], cwd=work)
                window = x.find_window("^Form1$")
                x.wait_for(lambda: x.geometry(window) == (0, 0) + SCREEN, "the full-screen window")
                corner = Corner(x.display)
                x.click(window, SCREEN[0] // 2, SCREEN[1] // 2)
                changes = watch_frames(corner, 1.0)
                corner.close()
                expect(journals(runs), "the run under way")
                sent = press_keys(x)
                x.wait_for(lambda: os.path.exists(os.path.join(runs, NAME + ".json")) and not journals(runs),
                           "the run saved", timeout=60)
                x.click(window, SCREEN[0] // 2, SCREEN[1] // 2)  # the closing screen
                expect(program.wait(timeout=30) == 0, "the program ends after the session")
            with open(os.path.join(runs, NAME + ".json")) as f:
                sidecar = json.load(f)
            events = check_sidecar(sidecar, sent)
            nck = os.path.join(runs, NAME + ".nck")
            check_events_table(necker_data, nck, events)
            check_bids(necker_data, validator, nck, work, events)
            first_frame, spread = first_frame_on_our_clock(changes, sidecar["frame_times_s"])
            from_start = measure(events, sent, first_frame, 2)
            from_end = measure(events, sent, first_frame, 3)
        except (Failure, TimeoutError, subprocess.TimeoutExpired) as failure:
            with open(log_path, errors="replace") as log:
                sys.stderr.write(log.read()[-20000:])
            print(f"FAILED: {failure}", file=sys.stderr)
            return 1
    print(f"{from_start[2]} presses recorded; delay to the recorded time from xdotool's start: median "
          f"{from_start[0]:.1f} ms, p99 {from_start[1]:.1f} ms; from its end: median {from_end[0]:.1f} ms, "
          f"p99 {from_end[1]:.1f} ms; upper bounds, the run's first frame placed on this clock no later than "
          f"{len(changes)} frames seen allow" + (f" and at most {spread * 1000:.1f} ms earlier" if spread >= 0 else
                                                 " (their varying way to the screen bounds it from above only)"))
    return 0


if __name__ == "__main__":
    sys.exit(run(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]),
                 os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None))
