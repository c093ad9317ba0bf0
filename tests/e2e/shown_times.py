#!/usr/bin/env python3
"""Each run frame is timed as shown by a round trip to a real X server.

A run of about a second on Xvfb, ended by SIGTERM (which saves it): its
sidecar says the frames were timed by "x11-round-trip", every frame has a
shown time after its own start and its predecessor's, nearly all before
the next frame's start, and the timing block's latencies are those of the
shown times. Nothing sleeps for a
fixed time: each step waits, with a deadline, for what it needs.

    shown_times.py PATH/TO/necker
"""

import json
import os
import signal
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journal import journalled, journals  # noqa: E402
from xsession import XSession, exit_on_sigterm, temporary_folder  # noqa: E402

START_RUN = (352 + 37, 288 + 12)  # the button's middle, in client pixels
DESIGN_CLIENT_WIDTH = 455  # the window's width until the window manager maximises it
SAMPLES = 40


class Failure(AssertionError):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


def p99(values):
    """The nearest rank: the ceil(0.99 n)-th smallest."""
    ordered = sorted(values)
    return ordered[(len(ordered) * 99 + 99) // 100 - 1]


def main():
    exit_on_sigterm()
    necker = os.path.abspath(sys.argv[1])
    with temporary_folder("necker-shown-") as work, open(os.path.join(work, "log"), "w") as log, \
            XSession(log=log) as x:
        runs = os.path.join(work, "runs")
        program = x.spawn([necker, "--participant", "P07", "--data-dir", runs])
        window = x.wait_for(lambda: x.visible_windows("^Form1$"), "the window")[0]
        x.wait_for(lambda: x.geometry(window)[2] > DESIGN_CLIENT_WIDTH, "the maximised window")
        x.click(window, *START_RUN)
        x.wait_for(lambda: journals(runs) and journalled(runs)[0] >= SAMPLES, f"{SAMPLES} samples journalled")
        program.send_signal(signal.SIGTERM)
        status = program.wait(timeout=30)
        expect(status == 128 + signal.SIGTERM, f"exit status {status}")

        with open(os.path.join(runs, "sub-P07_run-01.json")) as f:
            sidecar = json.load(f)
        starts, shown = sidecar["frame_times_s"], sidecar["shown_s"]
        expect(sidecar["shown_method"] == "x11-round-trip", f"shown_method {sidecar['shown_method']!r}")
        expect(shown is not None and len(shown) == len(starts) == sidecar["samples"] >= SAMPLES,
               f"{len(shown or [])} shown times for {sidecar['samples']} samples")
        # The answer is stamped on a thread of its own, so a server that
        # falls behind may answer after the next frame began; on Xvfb that
        # is rare (an answer takes about a millisecond of a 22 ms frame).
        within = 0
        for i, (start, at) in enumerate(zip(starts, shown)):
            expect(start <= at, f"frame {i} shown at {at} s, before its start at {start} s")
            expect(i == 0 or at > shown[i - 1], f"frame {i} shown at {at} s, not after frame {i - 1}")
            end = starts[i + 1] if i + 1 < len(starts) else float("inf")
            within += at <= end
        expect(within >= 0.9 * len(shown), f"only {within} of {len(shown)} frames shown before the next began")
        latencies_ms = [(at - start) * 1e3 for start, at in zip(starts, shown)]
        timing = sidecar["timing"]
        # The sidecar's figures come from the times before they were rounded
        # to the microsecond.
        expect(abs(timing["shown_latency_max_ms"] - max(latencies_ms)) < 0.002
               and abs(timing["shown_latency_p99_ms"] - p99(latencies_ms)) < 0.002,
               f"timing {timing} against the shown times' {max(latencies_ms):.4f} ms longest")
        print(f"{len(shown)} frames shown by x11-round-trip, median {timing['shown_latency_median_ms']:.3f} ms, "
              f"p99 {timing['shown_latency_p99_ms']:.3f} ms, max {timing['shown_latency_max_ms']:.3f} ms")


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print(f"FAIL: {failure}")
        sys.exit(1)
