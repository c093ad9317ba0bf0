"""What a researcher would write instead of `necker-data csv --long -o OUT`:
each recording read with pandas, its run's description and frame times from
the sidecar, all concatenated into one long table written with to_csv.
Usage: python3 long_table_peer.py OUT FILE..."""
import json
import os
import sys

import pandas as pd

COLUMNS = ["AngleX", "AngleY", "DistX", "DistY", "MouseX", "MouseY"]

frames = []
for path in sys.argv[2:]:
    samples = pd.read_csv(path, skiprows=1, header=None, names=COLUMNS)
    with open(os.path.splitext(path)[0] + ".json") as f:
        run = json.load(f)
    frame = pd.DataFrame({
        "file": path,
        "participant": run.get("participant"),
        "session": run.get("session"),
        "run": run.get("run"),
        "condition": run.get("condition"),
        "practice": run.get("practice"),
        "control_x": run.get("control_x"),
        "control_y": run.get("control_y"),
        "disturb_x": run.get("disturb_x"),
        "disturb_y": run.get("disturb_y"),
        "set_x": run.get("set_x"),
        "set_y": run.get("set_y"),
        "stopped_early": run.get("stopped_early"),
        "frame_rate": run.get("frame_rate"),
        "sample": range(len(samples)),
        "time_s": run["frame_times_s"][:len(samples)],
    })
    frames.append(pd.concat([frame, samples], axis=1))
pd.concat(frames, ignore_index=True).to_csv(sys.argv[1], index=False)
