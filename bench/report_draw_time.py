#!/usr/bin/env python3
"""How long headless Chromium takes to open a report from its file and draw
it: from navigation to the first frame after the load event, the best and
the median of ROUNDS (default 5), each time in a fresh browser.

Usage: bench/report_draw_time.py REPORT.html [ROUNDS]
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "cli"))
import report_browser_check as browser  # noqa: E402


def main():
    report = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    times = browser.draw_times(report, rounds=rounds)
    if times is None:
        print("chromium or python3-websocket is missing")
        return 2
    print(f"Chromium drew {os.path.basename(report)} ({os.path.getsize(report) / 1e6:.1f} MB) in "
          f"{min(times):.2f} s at best, {statistics.median(times):.2f} s the median of {len(times)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
