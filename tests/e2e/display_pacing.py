#!/usr/bin/env python3
"""--pacing display on Xvfb, whose buffer swaps never wait for a refresh.

Started plainly, the program must refuse the option (exit status 2) before
any window opens, saying that swaps do not wait for the refresh and
suggesting hybrid. A protocol with a row whose rate is uneven on the 60 Hz
screen is refused too, naming the row and the nearest even rates.

The display-paced frame loop itself is then run with the probe's verdict
overridden for tests (NECKER_TEST_ACCEPT_UNPACED_SWAPS=1): each swap counts
as a refresh. A one-second row at 30 fps must show its start mark on the
OpenGL stage, run and be saved with `pacing` "display", one swap time per
sample, each after its frame's start and before the next frame's, and as
many missed refreshes as the swap times show (Xvfb's software OpenGL takes
longer than a refresh to draw a full screen), counted by the swap times:
Xvfb's GLX offers no refresh counter.

    display_pacing.py PATH/TO/necker
"""

import json
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from protocol_session import SCREEN, check_participant_view, run_name, wait_saved  # noqa: E402
from record_save_view import Failure, expect  # noqa: E402
from xsession import XSession, temporary_folder  # noqa: E402

EVEN = "condition,frame_rate,duration_s\npaced,30,1\n"
REFRESH_HZ = 60  # what Qt reports for Xvfb's screen
UNEVEN = "condition,frame_rate,duration_s,disturbance_clock\npaced,30,1,time\nodd,45,1,time\n"


def refused(x, necker, work, protocol):
    with open(os.path.join(work, "p.csv"), "w") as f:
        f.write(protocol)
    result = subprocess.run([necker, "--participant", "P01", "--session", "1", "--data-dir", "runs",
                             "--protocol", "p.csv", "--pacing", "display"],
                            cwd=work, env=x.env, capture_output=True, text=True, timeout=60)
    expect(result.returncode == 2, f"status {result.returncode}, not 2: {result.stderr}")
    return " ".join(result.stderr.split())


def check_refusals(x, necker, work):
    message = refused(x, necker, work, EVEN)
    for words in ("--pacing display", "swaps that wait for the display's refresh", "here they do not",
                  "Use --pacing hybrid"):
        expect(words in message, f"the unpaced swaps' refusal says {words!r}: {message}")
    message = refused(x, necker, work, UNEVEN)
    for words in ("--pacing display", "row 2 (odd)", "45.0 fps is uneven on this 60 Hz display",
                  "the nearest even rates are 30.0 and 60.0 fps"):
        expect(words in message, f"the uneven row's refusal says {words!r}: {message}")
    expect("row 1" not in message, f"the even row is not named: {message}")


def check_paced_run(x, necker, work, runs):
    with open(os.path.join(work, "p.csv"), "w") as f:
        f.write(EVEN)
    env = dict(x.env, NECKER_TEST_ACCEPT_UNPACED_SWAPS="1")
    process = x.spawn([necker, "--participant", "P01", "--session", "1", "--data-dir", "runs",
                       "--protocol", "p.csv", "--pacing", "display"], cwd=work, env=env)

    def window():
        if process.poll() is not None:
            raise Failure(f"the program ended with status {process.returncode}")
        return x.visible_windows("^Form1$")

    form = x.wait_for(window, "the window")[0]
    check_participant_view(x, form, "the instruction screen on the OpenGL stage", mark=True)
    x.click(form, SCREEN[0] // 2, SCREEN[1] // 2)
    wait_saved(x, runs, 1)
    with open(os.path.join(runs, run_name(1, "json"))) as f:
        sidecar = json.load(f)
    samples = sidecar["samples"]
    expect(samples == 30, f"a second at 30 fps: {samples} samples")
    expect(sidecar["pacing"] == "display", f"pacing {sidecar['pacing']!r}")
    starts, swaps = sidecar["frame_times_s"], sidecar["swap_times_s"]
    expect(len(swaps) == samples, f"{len(swaps)} swap times for {samples} samples")
    for k in range(samples):
        expect(swaps[k] >= starts[k], f"frame {k}'s swap at {swaps[k]} before its start at {starts[k]}")
        if k + 1 < samples:
            expect(swaps[k] <= starts[k + 1], f"frame {k}'s swap at {swaps[k]} after frame {k + 1} began")
    # Each swap counts at least one refresh, and the clock says how many
    # passed: at 30 fps on 60 Hz a frame has two, the rest were missed. The
    # count rounds each swap to its refresh, one either way per frame.
    late = sum(max(0, round((swaps[k] - swaps[k - 1]) * REFRESH_HZ) - 2) for k in range(1, samples))
    missed = sidecar["missed_refreshes"]
    expect(abs(missed - late) <= samples, f"missed_refreshes {missed}, while the swap times say {late}")
    # Xvfb's software GLX offers no refresh counter: the sidecar says the
    # swap times counted them, and holds no counts of its own.
    source = sidecar.get("missed_refreshes_source")
    expect(source == "swap-times", f"missed_refreshes_source {source!r}, not 'swap-times'")
    expect("swap_refreshes" in sidecar and sidecar["swap_refreshes"] is None,
           f"swap_refreshes {sidecar.get('swap_refreshes', 'missing')!r} without a counter")
    process.terminate()
    process.wait(timeout=30)


def run(necker):
    with temporary_folder("necker-e2e-display-") as work:
        log_path = os.path.join(work, "x.log")
        runs = os.path.join(work, "runs")
        try:
            with open(log_path, "w") as log, XSession(*SCREEN, log=log, opengl=True) as x:
                check_refusals(x, necker, work)
                check_paced_run(x, necker, work, runs)
        except (Failure, TimeoutError) as failure:
            with open(log_path, errors="replace") as log:
                sys.stderr.write(log.read()[-20000:])
            print(f"FAILED: {failure}", file=sys.stderr)
            return 1
    print("--pacing display refused where swaps are not paced; its loop runs and saves swap times")
    return 0


if __name__ == "__main__":
    sys.exit(run(os.path.abspath(sys.argv[1])))
