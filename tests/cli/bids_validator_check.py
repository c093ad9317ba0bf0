#!/usr/bin/env python3
"""The official BIDS validator's judgement of datasets made by `necker-data bids`.

Usage: bids_validator_check.py NECKER_DATA VALIDATOR CASE

CASE "study": two participants, two sessions each, two runs per session; the
validator must report no error and no warning. CASE "missing_session": the
second participant lacks a session; the validator must report no error, and
only the warning that describes that gap in the data. CASE "key_events": the
study's runs with the participant's key presses and releases recorded; their
events tables must pass with no error and no warning too.

Exits 77 (skipped) when the validator is not installed: scripts/test installs
it with `npm ci` in tests/bids-validator.
"""
import json
import os
import random
import subprocess
import sys
import tempfile

SKIPPED = 77
RUN_SAMPLES = 300
FRAME_RATE = 60.0
ALLOWED_DATA_WARNINGS = {"missing_session": {"MISSING_SESSION"}}


def nck_text(rows):
    """A run file as the window writes it: the count, then six values a line."""
    lines = [f"{len(rows):>10}"] + [",".join(f"{v:.3f}" for v in row) for row in rows]
    return "\r\n".join(lines) + "\r\n"


def key_events(rng):
    """Presses and releases of left and right in turn, each let go before the
    next; the last press still down as the run ends."""
    events, t = [], 0.2
    for i in range(12):
        key = "left" if i % 2 == 0 else "right"
        events.append({"key": key, "kind": "press", "time_s": round(t, 6), "sample": int(t * FRAME_RATE)})
        t += rng.uniform(0.05, 0.2)
        if i < 11:
            events.append({"key": key, "kind": "release", "time_s": round(t, 6), "sample": int(t * FRAME_RATE)})
            t += rng.uniform(0.05, 0.15)
    return events


def make_run(folder, participant, session, run, seed, with_events=False):
    rng = random.Random(seed)
    dist_x = dist_y = 0.0
    rows = []
    for _ in range(RUN_SAMPLES):
        dist_x += rng.uniform(-0.01, 0.01)
        dist_y += rng.uniform(-0.01, 0.01)
        mouse_x, mouse_y = -0.8 * dist_x, -0.8 * dist_y
        rows.append((dist_x + mouse_x, dist_y + mouse_y, dist_x, dist_y, mouse_x, mouse_y))
    name = f"sub-{participant}_ses-{session}_run-{run:02d}"
    with open(os.path.join(folder, name + ".nck"), "w", newline="") as f:
        f.write(nck_text(rows))
    sidecar = {
        "format": "necker-run", "format_version": 1, "program_version": "1.0",
        "started": f"2026-12-1{session}T10:{15 + run}:02+01:00",
        "participant": participant, "session": session, "run": run,
        "frame_rate": FRAME_RATE, "run_length": RUN_SAMPLES, "samples": RUN_SAMPLES,
        "stopped_early": False, "control_x": True, "control_y": run == 1,
        "disturb_x": True, "disturb_y": True, "set_x": 0.0, "set_y": 0.0, "slowing": 60.0,
        "client_width": 1920, "client_height": 1017, "outer_width": 1920,
        "refresh_rate": 60.0, "pacing": "hybrid",
        "generator": {"seed": seed, "dist_x": [0.0, 0.0, 0.0], "dist_y": [0.0, 0.0, 0.0]},
        "timing": {"frames": RUN_SAMPLES, "duration_s": RUN_SAMPLES / FRAME_RATE, "fps": FRAME_RATE,
                   "longest_frame_ms": 17.4, "late_frames": 0},
        "frame_times_s": [round(i / FRAME_RATE + rng.uniform(0, 2e-4), 6) if i else 0.0
                          for i in range(RUN_SAMPLES)],
    }
    if with_events:
        sidecar["responses"] = "left|right"
        sidecar["events"] = key_events(rng)
    with open(os.path.join(folder, name + ".json"), "w") as f:
        json.dump(sidecar, f, indent=2)
    return os.path.join(folder, name + ".nck")


def study_runs(folder, case):
    runs = []
    for p, participant in enumerate(("P01", "P02")):
        sessions = ("1",) if case == "missing_session" and participant == "P02" else ("1", "2")
        for session in sessions:
            for run in (1, 2):
                runs.append(make_run(folder, participant, session, run, seed=100 * p + 10 * int(session) + run,
                                     with_events=case == "key_events"))
    return runs


def issues(report):
    found = []
    for severity in ("errors", "warnings"):
        for issue in report["issues"][severity]:
            evidence = [f.get("evidence") or "" for f in issue.get("files", [])][:3]
            found.append((severity, issue["key"], issue["reason"], evidence))
    return found


def main():
    necker_data, validator, case = sys.argv[1:4]
    if not os.access(validator, os.X_OK):
        print(f"no validator at {validator}: run scripts/test, or npm ci in tests/bids-validator")
        return SKIPPED
    with tempfile.TemporaryDirectory(prefix="necker-bids-") as work:
        runs = study_runs(work, case)
        dataset = os.path.join(work, "dataset")
        export = subprocess.run([necker_data, "bids", *runs, "-o", dataset,
                                 "--author", "Ada Lovelace", "--author", "Alan Turing"],
                                capture_output=True, text=True)
        if export.returncode != 0:
            print(f"necker-data bids failed ({export.returncode}):\n{export.stderr}")
            return 1
        checked = subprocess.run([validator, "--json", dataset], capture_output=True, text=True)
        try:
            report = json.loads(checked.stdout)
        except json.JSONDecodeError:
            print(f"the validator gave no JSON report ({checked.returncode}):\n{checked.stdout}\n{checked.stderr}")
            return 1
    allowed = ALLOWED_DATA_WARNINGS.get(case, set())
    found = issues(report)
    unexpected = [i for i in found if i[0] == "errors" or i[1] not in allowed]
    for severity, key, reason, evidence in found:
        print(f"{severity}: {key}: {reason} {evidence}")
    if unexpected:
        print(f"{len(unexpected)} issue(s) the dataset must not have")
        return 1
    if allowed and not any(key in allowed for _, key, _, _ in found):
        print(f"the validator did not report {sorted(allowed)}, which this dataset was built to show")
        return 1
    summary = report["summary"]
    print(f"subjects {summary['subjects']}, sessions {summary['sessions']}, {summary['totalFiles']} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
