#!/usr/bin/env python3
"""Every CSV `necker-data` writes, read by the readers researchers use: base
R's read.csv (no colClasses) and pandas' read_csv (no dtype).

Usage: csv_readers_check.py NECKER_DATA

A flag column must read as logical in R (NA where empty) and as booleans in
pandas, a number column as numbers, so that `subset(fit, controlled &
!practice)` works as written. Exits 77 (skipped) when Rscript or pandas is
missing: scripts/install-deps installs r-base-core and python3-pandas.
"""
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77
FRAME_RATE = 30.0
SAMPLES = 600

FLAGS = {"practice", "control_x", "control_y", "disturb_x", "disturb_y", "stopped_early",
         "controlled", "complete", "delay_at_limit", "gain_at_limit", "fit_ok"}
TEXTS = {"file", "participant", "session", "condition", "axis", "fit_reason"}

COMMANDS = {
    "long": ["csv", "--long", "--fps", "30"],
    "stats": ["stats", "--csv"],
    "fit": ["fit", "--csv", "--fps", "30"],
}

R_SCRIPT = r"""
args <- commandArgs(trailingOnly = TRUE)
d <- read.csv(args[1])
for (name in names(d)) cat(name, class(d[[name]]), sum(is.na(d[[name]])), "\n")
if (args[2] == "fit") {
  kept <- subset(d, controlled & !practice)
  cat("subset", nrow(kept), "\n")
}
"""


def nck_text(rows):
    lines = [f"{len(rows):>10}"] + [",".join(f"{v:.4f}" for v in row) for row in rows]
    return "\r\n".join(lines) + "\r\n"


def make_run(folder, name, seed, sidecar_fields, lost=False):
    """A run whose X mouse tracks the disturbance (or, lost, shakes at random:
    a fit that is not fit_ok); Y nobody controlled."""
    rng = random.Random(seed)
    dist_x = dist_y = mouse_x = 0.0
    rows = []
    history = []
    for _ in range(SAMPLES):
        dist_x += rng.uniform(-0.01, 0.01)
        dist_y += rng.uniform(-0.01, 0.01)
        history.append(dist_x + mouse_x)
        seen = history[-4] if len(history) >= 4 else 0.0
        mouse_x = rng.uniform(-0.2, 0.2) if lost else mouse_x - 0.1 * seen
        rows.append((dist_x + mouse_x, dist_y, dist_x, dist_y, mouse_x, 0.0))
    with open(os.path.join(folder, name + ".nck"), "w", newline="") as f:
        f.write(nck_text(rows))
    if sidecar_fields is not None:
        sidecar = {
            "format": "necker-run", "format_version": 1, "program_version": "1.0",
            "started": "2026-12-14T10:15:02+01:00", "participant": "P01", "session": "a",
            "frame_rate": FRAME_RATE, "run_length": SAMPLES, "samples": SAMPLES,
            "stopped_early": False, "control_x": True, "control_y": False,
            "disturb_x": True, "disturb_y": True, "set_x": 0.0, "set_y": 0.25, "slowing": 60.0,
            "client_width": 1920, "client_height": 1017, "outer_width": 1920,
            "refresh_rate": 60.0, "pacing": "hybrid",
            "generator": {"seed": seed, "dist_x": [0.0, 0.0, 0.0], "dist_y": [0.0, 0.0, 0.0]},
            "timing": {"frames": SAMPLES, "duration_s": SAMPLES / FRAME_RATE, "fps": FRAME_RATE,
                       "longest_frame_ms": 34.0, "late_frames": 0},
            "frame_times_s": [i / FRAME_RATE for i in range(SAMPLES)],
        }
        sidecar.update(sidecar_fields)
        with open(os.path.join(folder, name + ".json"), "w") as f:
            json.dump(sidecar, f)
    return os.path.join(folder, name + ".nck")


def r_types(rscript, script, csv, command):
    done = subprocess.run([rscript, "--vanilla", script, csv, command], capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"R could not read {command}'s CSV:\n{done.stderr}")
    types, subset = {}, None
    for line in done.stdout.splitlines():
        words = line.split()
        if words[0] == "subset":
            subset = int(words[1])
        else:
            types[words[0]] = (words[1], int(words[2]))
    return types, subset


def expected_r(name, r_class):
    if name in FLAGS:
        return r_class == "logical"
    if name in TEXTS:
        return r_class in ("character", "integer")  # a session "2" is a number to R
    return r_class in ("numeric", "integer")


def check_pandas(pandas, csv, command, problems):
    frame = pandas.read_csv(csv)
    for name in frame.columns:
        values = frame[name].dropna()
        if name in FLAGS:
            bad = [v for v in values if not isinstance(v, (bool,)) and type(v).__name__ != "bool_"]
            if bad or values.empty:
                problems.append(f"pandas: {command}: {name} is not boolean: {list(values[:3])}")
        elif name not in TEXTS and not pandas.api.types.is_numeric_dtype(frame[name]):
            problems.append(f"pandas: {command}: {name} is {frame[name].dtype}, not a number")
    if command == "fit":
        flags = frame["controlled"].astype("boolean") & ~frame["practice"].astype("boolean")
        if int(flags.fillna(False).sum()) != 2:
            problems.append(f"pandas: fit: controlled & ~practice keeps {int(flags.fillna(False).sum())} rows, not 2")


def main():
    necker_data = sys.argv[1]
    rscript = shutil.which("Rscript")
    try:
        import pandas
    except ImportError:
        pandas = None
    if rscript is None or pandas is None:
        print("Rscript or pandas is missing: run scripts/install-deps (r-base-core, python3-pandas)")
        return SKIPPED
    problems = []
    with tempfile.TemporaryDirectory(prefix="necker-csv-") as work:
        runs = [
            make_run(work, "experimental", 1, {"run": 2, "condition": "both", "practice": False, "rating": 5}),
            make_run(work, "practice", 2, {"run": 1, "condition": "train", "practice": True}),
            make_run(work, "bare", 3, None),  # no sidecar: empty cells, NA to R
            make_run(work, "lost", 4, {"run": 3, "condition": "both", "practice": False}, lost=True),
        ]
        script = os.path.join(work, "types.R")
        with open(script, "w") as f:
            f.write(R_SCRIPT)
        for command, args in COMMANDS.items():
            made = subprocess.run([necker_data, *args, *runs], capture_output=True, text=True)
            if made.returncode != 0:
                print(f"necker-data {command} failed ({made.returncode}):\n{made.stderr}")
                return 1
            csv = os.path.join(work, command + ".csv")
            with open(csv, "w") as f:
                f.write(made.stdout)
            types, subset = r_types(rscript, script, csv, command)
            for name, (r_class, missing) in types.items():
                if not expected_r(name, r_class):
                    problems.append(f"R: {command}: {name} reads as {r_class}")
                if name == "practice" and missing == 0:
                    problems.append(f"R: {command}: practice has no NA for the file without a sidecar")
            if command == "fit" and subset != 2:
                problems.append(f"R: fit: subset(controlled & !practice) keeps {subset} rows, not 2")
            check_pandas(pandas, csv, command, problems)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
