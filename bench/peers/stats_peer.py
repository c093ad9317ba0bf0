"""What a researcher would write instead of `necker-data stats --csv`: each
recording read with numpy's loadtxt, its sidecar with json, and the same
measures per axis printed as CSV to standard output.
Usage: python3 stats_peer.py FILE..."""
import json
import os
import sys

import numpy as np


def sidecar(path):
    name = os.path.splitext(path)[0] + ".json"
    try:
        with open(name) as f:
            return json.load(f)
    except OSError:
        return {}


def measures(a, d, m):
    rms_a, rms_d, rms_m = a.std(), d.std(), m.std()
    corr = np.corrcoef(d, m)[0, 1] if rms_d > 0 and rms_m > 0 else None
    longer = max(rms_d, rms_m)
    control = rms_a / np.hypot(rms_d, rms_m) if longer > 0 else None
    return rms_a, rms_d, rms_m, corr, control


def cell(value):
    return "" if value is None else repr(float(value))


def text(value):
    return "" if value is None else str(value)


def flag(value):
    return "" if value is None else str(value).lower()


print("file,participant,session,run,condition,practice,frame_rate,axis,controlled,"
      "rms_a,rms_d,rms_m,corr_md,control,n,duration_s,complete")
for path in sys.argv[1:]:
    data = np.loadtxt(path, delimiter=",", skiprows=1, ndmin=2)
    run = sidecar(path)
    timing = run.get("timing") or {}
    duration = timing.get("duration_s")
    complete = run.get("samples") == run.get("run_length") if "run_length" in run else None
    front = [path, text(run.get("participant")), text(run.get("session")), text(run.get("run")),
             text(run.get("condition")), flag(run.get("practice")), cell(run.get("frame_rate"))]
    for axis, (a, d, m) in (("X", (0, 2, 4)), ("Y", (1, 3, 5))):
        cells = measures(data[:, a], data[:, d], data[:, m])
        controlled = run.get("control_" + axis.lower())
        print(",".join(front + [axis, flag(controlled)] + [cell(v) for v in cells]
                       + [str(len(data)), cell(duration),
                          "" if complete is None else str(complete).lower()]))
