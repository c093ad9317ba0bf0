#!/usr/bin/env python3
"""`necker-data report` opened in headless Chromium, as a reader opens it.

Usage: report_browser_check.py NECKER_DATA

A small study with known values, one run's condition and one file's name
written to be markup, is reported, then loaded from the file in a 1280 px wide
window through the DevTools protocol. It must load with no console error, no
request leaving the file, no dialog; each figure drawn with its axes; the tick
"10" of a run's time axis where that run's disturbance steps at 10 s; the
hostile texts shown literally; text readable at 100 %; and the page must print
to PDF with figures kept whole.

Exits 77 (skipped) when chromium or python3-websocket is missing:
scripts/install-deps installs both.
"""
import base64
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

SKIPPED = 77
FPS = 30.0
SECONDS = 20
STEP_AT_S = 10.0
HOSTILE_CONDITION = "<script>window.__pwned = 1</script>"
HOSTILE_FILE = "run<img src=x onerror=window.__pwned=2>"


def nck_text(rows):
    lines = [f"{len(rows):>10}"] + [",".join(f"{v:.4f}" for v in row) for row in rows]
    return "\r\n".join(lines) + "\r\n"


def write_run(folder, name, participant, run, condition, rows):
    samples = len(rows)
    with open(os.path.join(folder, name + ".nck"), "w", newline="") as f:
        f.write(nck_text(rows))
    sidecar = {
        "format": "necker-run", "format_version": 1, "program_version": "1.0",
        "started": "2026-12-14T10:15:02+01:00", "participant": participant, "session": "1",
        "run": run, "condition": condition, "practice": False,
        "frame_rate": FPS, "run_length": samples, "samples": samples,
        "stopped_early": False, "control_x": True, "control_y": False,
        "disturb_x": True, "disturb_y": False, "set_x": 0.0, "set_y": 0.0, "slowing": 60.0,
        "client_width": 1280, "client_height": 900, "outer_width": 1280,
        "refresh_rate": 60.0, "pacing": "hybrid",
        "generator": {"seed": run, "dist_x": [0.0, 0.0, 0.0], "dist_y": [0.0, 0.0, 0.0]},
        "timing": {"frames": samples, "duration_s": samples / FPS, "fps": FPS,
                   "longest_frame_ms": 34.0, "late_frames": 0},
        "frame_times_s": [i / FPS for i in range(samples)],
    }
    with open(os.path.join(folder, name + ".json"), "w") as f:
        json.dump(sidecar, f)
    return os.path.join(folder, name + ".nck")


def step_rows():
    """The disturbance steps from 0 to 0.5 rad at STEP_AT_S; the mouse tracks it
    a little late, so the angle steps too and then returns."""
    rows, mouse = [], 0.0
    for i in range(int(SECONDS * FPS)):
        d = 0.5 if i >= STEP_AT_S * FPS else 0.0
        angle = d + mouse
        rows.append((angle, 0.0, d, 0.0, mouse, 0.0))
        mouse -= 0.1 * angle
    return rows


def tracking_rows(seed):
    rng = random.Random(seed)
    rows, d, mouse, seen = [], 0.0, 0.0, []
    for _ in range(int(SECONDS * FPS)):
        d += rng.uniform(-0.01, 0.01)
        seen.append(d + mouse)
        mouse -= 0.1 * (seen[-4] if len(seen) >= 4 else 0.0)
        rows.append((d + mouse, 0.0, d, 0.0, mouse, 0.0))
    return rows


class DevTools:
    def __init__(self, url):
        import websocket
        self.socket = websocket.create_connection(url, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.events = []

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            self.events.append(message)

    def wait_for(self, method, seconds=30):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            for event in self.events:
                if event.get("method") == method:
                    return event
            self.events.append(json.loads(self.socket.recv()))
        raise RuntimeError(f"no {method} within {seconds} s")

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"page script failed: {result['exceptionDetails']}")
        return result["result"].get("value")


class Browser:
    """Headless Chromium in a 1280 px wide window with a profile of its own,
    driven through the DevTools protocol of its first tab."""

    def __init__(self, chromium, work):
        self.profile = tempfile.mkdtemp(prefix="profile-", dir=work)
        self.process = subprocess.Popen(
            [chromium, "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--remote-debugging-port=0", f"--user-data-dir={self.profile}", "--window-size=1280,900",
             "--force-device-scale-factor=1", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def __enter__(self):
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        for _ in range(600):
            if os.path.exists(port_file) and open(port_file).read().count("\n") >= 1:
                break
            time.sleep(0.1)
        port = open(port_file).read().split("\n")[0]
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        page = next(t for t in targets if t["type"] == "page")
        return DevTools(page["webSocketDebuggerUrl"])

    def __exit__(self, *exception):
        # Asked to end, Chromium ends its helper processes too; killed, they
        # may still write into the profile while it is being removed.
        self.process.terminate()
        try:
            self.process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def load_and_draw(tools, report):
    """Seconds from navigating to the report to the first frame drawn after
    its load event."""
    tools.call("Page.enable")
    started = time.monotonic()
    tools.call("Page.navigate", url="file://" + report)
    tools.wait_for("Page.loadEventFired")
    tools.call("Runtime.evaluate", awaitPromise=True,
               expression="new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")
    return time.monotonic() - started


def draw_times(report, rounds):
    """load_and_draw in a fresh browser each round; None without chromium."""
    chromium = shutil.which("chromium")
    try:
        import websocket  # noqa: F401
    except ImportError:
        return None
    if chromium is None:
        return None
    times = []
    with tempfile.TemporaryDirectory(prefix="necker-draw-", ignore_cleanup_errors=True) as work:
        for _ in range(rounds):
            with Browser(chromium, work) as tools:
                times.append(load_and_draw(tools, report))
    return times


# The page's own figures, measured as the reader sees them.
MEASURE = r"""
(() => {
  const figures = [...document.querySelectorAll('figure svg')];
  const withAxes = figures.filter(svg => svg.querySelectorAll('text').length >= 4).length;
  // The run with the step: its first figure.
  const section = [...document.querySelectorAll('section.run')]
      .find(s => s.textContent.includes('condition step'));
  const svg = section.querySelector('figure svg');
  const box = svg.getBoundingClientRect();
  // The x of the vertical jump of any long trace (not a grid line: those
  // span no width).
  let stepX = null, longest = 0, traces = 0;
  for (const shape of svg.querySelectorAll('path, polyline')) {
    if (!shape.getTotalLength) continue;
    // A trace has a vertex per sample or pixel column; a frame, a grid line or
    // a legend mark has a few.
    const vertices = shape.points ? shape.points.numberOfItems
                                  : (shape.getAttribute('d') || '').split(/[LM]/).length - 1;
    if (vertices < 50) continue;
    const length = shape.getTotalLength();
    const matrix = shape.getScreenCTM();
    const at = d => { const p = shape.getPointAtLength(d);
      return new DOMPoint(p.x, p.y).matrixTransform(matrix); };
    const first = at(0), last = at(length);
    if (Math.abs(last.x - first.x) < 0.5 * box.width) continue;
    ++traces;
    let previous = first;
    for (let d = 0.5; d <= length; d += 0.5) {
      const p = at(d);
      if (Math.abs(p.x - previous.x) < 0.1 && Math.abs(p.y - previous.y) > 0.3) {
        // Still on a vertical stretch: measure its height.
        let top = previous, q = p, e = d;
        while (e + 0.5 <= length && Math.abs(at(e + 0.5).x - q.x) < 0.1) { e += 0.5; q = at(e); }
        longest = Math.max(longest, Math.abs(q.y - top.y));
        if (Math.abs(q.y - top.y) > 20) { stepX = q.x; break; }
      }
      previous = p;
    }
    if (stepX !== null) break;
  }
  const ticks = [...svg.querySelectorAll('text')].filter(t => t.textContent.trim() === '10');
  const lowest = ticks.map(t => t.getBoundingClientRect()).sort((a, b) => b.y - a.y)[0];
  const tickX = lowest ? lowest.x + lowest.width / 2 : null;
  const fontSizes = [...document.querySelectorAll('p, td, li')].map(e => parseFloat(getComputedStyle(e).fontSize));
  return {
    figures: figures.length, withAxes: withAxes,
    stepX: stepX, tickX: tickX, traces: traces, longestStep: longest,
    pwned: window.__pwned || 0,
    scripts: document.scripts.length, images: document.images.length,
    hostileCondition: document.body.textContent.includes(%s),
    hostileFile: document.body.textContent.includes(%s),
    smallestFont: Math.min(...fontSizes),
    scrollWidth: document.documentElement.scrollWidth,
    figureBreak: getComputedStyle(document.querySelector('figure')).breakInside,
  };
})()
""" % (json.dumps(HOSTILE_CONDITION), json.dumps(HOSTILE_FILE))


def main():
    necker_data = sys.argv[1]
    chromium = shutil.which("chromium")
    try:
        import websocket  # noqa: F401
    except ImportError:
        chromium = None
    if chromium is None:
        print("chromium or python3-websocket is missing: run scripts/install-deps")
        return SKIPPED
    problems = []
    with tempfile.TemporaryDirectory(prefix="necker-report-", ignore_cleanup_errors=True) as work:
        runs = [write_run(work, "sub-P01_run-01", "P01", 1, "step", step_rows()),
                write_run(work, "sub-P01_run-02", "P01", 2, "track", tracking_rows(2)),
                write_run(work, "sub-P02_run-01", "P02", 1, HOSTILE_CONDITION, tracking_rows(3)),
                write_run(work, HOSTILE_FILE, "P02", 2, "track", tracking_rows(4))]
        report = os.path.join(work, "report.html")
        made = subprocess.run([necker_data, "report", *runs, "-o", report], capture_output=True, text=True)
        if made.returncode != 0:
            print(f"necker-data report failed ({made.returncode}):\n{made.stderr}")
            return 1
        with Browser(chromium, work) as tools:
            for domain in ("Page", "Runtime", "Log", "Network"):
                tools.call(f"{domain}.enable")
            loaded = load_and_draw(tools, report)
            measured = tools.evaluate(MEASURE)
            pdf = base64.b64decode(tools.call("Page.printToPDF", printBackground=True)["data"])
            for event in tools.events:
                method, params = event.get("method"), event.get("params", {})
                if method == "Runtime.exceptionThrown":
                    problems.append(f"script error: {params['exceptionDetails'].get('text')}")
                if method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "warning", "assert"):
                    problems.append(f"console {params['type']}: {params.get('args')}")
                if method == "Log.entryAdded" and params["entry"]["level"] in ("error", "warning"):
                    problems.append(f"console {params['entry']['level']}: {params['entry']['text']}")
                if method == "Network.requestWillBeSent":
                    url = params["request"]["url"]
                    if not url.startswith(("file://", "data:")):
                        problems.append(f"request left the file: {url}")
                if method == "Page.javascriptDialogOpening":
                    problems.append(f"a dialog opened: {params.get('message')}")
    print(f"loaded and drawn in {loaded:.2f} s; {json.dumps(measured)}; PDF {len(pdf)} bytes")
    if measured["figures"] < 8 or measured["withAxes"] != measured["figures"]:
        problems.append(f"{measured['withAxes']} of {measured['figures']} figures drawn with axes")
    if measured["stepX"] is None or measured["tickX"] is None:
        problems.append("the step or the tick 10 was not found in the step run's figure")
    elif abs(measured["stepX"] - measured["tickX"]) > 3.0:
        problems.append(f"the tick 10 s is at x {measured['tickX']:.1f}, the step at {measured['stepX']:.1f}")
    if measured["pwned"] or measured["scripts"] or measured["images"]:
        problems.append("markup from a file was taken for markup")
    if not (measured["hostileCondition"] and measured["hostileFile"]):
        problems.append("a hostile text is not shown literally")
    if measured["smallestFont"] < 12:
        problems.append(f"text of {measured['smallestFont']} px is too small to read")
    if measured["scrollWidth"] > 1280:
        problems.append(f"the page is {measured['scrollWidth']} px wide in a 1280 px window")
    if measured["figureBreak"] != "avoid":
        problems.append("figures may be split across printed pages")
    if not pdf.startswith(b"%PDF"):
        problems.append("printing gave no PDF")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
