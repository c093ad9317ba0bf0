"""A private X display with a window manager and the real program on it.

Shared by the end-to-end test and the soak script. Every process is started
here and ended here by its own process id; a child also gets SIGTERM if this
process dies first, so nothing outlives a killed test.
"""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def _exit_on_signal(number, frame):
    raise SystemExit(128 + number)


class XSession:
    """Xvfb on a free display number, openbox, and helpers around xdotool."""

    def __init__(self, width=1280, height=1024, log=None):
        self.width = width
        self.height = height
        self.processes = []
        self.log = log if log is not None else subprocess.DEVNULL
        self.display = None
        self.env = None
        self.home = None

    # -- processes ---------------------------------------------------------

    def spawn(self, argv, **kwargs):
        kwargs.setdefault("stdout", self.log)
        kwargs.setdefault("stderr", self.log)
        kwargs.setdefault("env", self.env)
        process = subprocess.Popen(argv, preexec_fn=_die_with_parent, **kwargs)
        self.processes.append(process)
        return process

    def start(self):
        # Xvfb picks a free display itself and writes its number to the pipe.
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             f"{self.width}x{self.height}x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=self.log, stderr=self.log,
            preexec_fn=_die_with_parent)
        self.processes.append(xvfb)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or xvfb.poll() is not None:
                raise RuntimeError("Xvfb did not start")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise RuntimeError("Xvfb closed its display pipe")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        # A home of its own, so that what Qt's file dialog remembers (and any
        # other per-user state) neither comes from nor goes to the real one.
        self.home = tempfile.mkdtemp(prefix="necker-xsession-")
        os.chmod(self.home, 0o700)
        self.env = dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb", HOME=self.home,
                        XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                        XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                        XDG_DATA_HOME=os.path.join(self.home, "data"),
                        XDG_RUNTIME_DIR=self.home)
        self.env.pop("XAUTHORITY", None)

        self.spawn(["openbox", "--sm-disable"])
        # The window manager is up once it has claimed the root window.
        self.wait_for(lambda: "window id" in self.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False),
            "openbox to manage the display")
        return self

    def stop(self):
        # Newest first: the program, then the window manager, then the server.
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.processes.clear()
        if self.home:
            shutil.rmtree(self.home, ignore_errors=True)
            self.home = None

    def __enter__(self):
        # A test runner's kill should still end the processes and remove the
        # files: turn SIGTERM into an exit that unwinds the with blocks.
        signal.signal(signal.SIGTERM, _exit_on_signal)
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    # -- helpers -------------------------------------------------------------

    def run(self, argv, check=True, timeout=30):
        result = subprocess.run(argv, env=self.env, capture_output=True, text=True,
                                timeout=timeout)
        if check and result.returncode != 0:
            raise RuntimeError(f"{' '.join(argv)} failed: {result.stderr.strip()}")
        return result.stdout

    @staticmethod
    def wait_for(condition, what, timeout=30, interval=0.05):
        deadline = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError(f"timed out waiting for {what}")
            time.sleep(interval)

    def visible_windows(self, name):
        out = self.run(["xdotool", "search", "--onlyvisible", "--name", name], check=False)
        return [int(w) for w in out.split()]

    def find_window(self, name, timeout=30):
        return self.wait_for(lambda: self.visible_windows(name), f"a window named {name}",
                             timeout=timeout)[0]

    def geometry(self, window):
        """Absolute position and size of a window's own area (the client area)."""
        out = self.run(["xwininfo", "-id", str(window)])
        field = lambda label: int(re.search(label + r":\s+(-?\d+)", out).group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"),
                field("Width"), field("Height"))

    def frame_extents(self, window):
        """left, right, top, bottom of the decoration the window manager adds."""
        out = self.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"], check=False)
        numbers = re.findall(r"\d+", out.split("=", 1)[-1]) if "=" in out else []
        return tuple(int(n) for n in numbers) if len(numbers) == 4 else (0, 0, 0, 0)

    def move(self, window, x, y):
        self.run(["xdotool", "mousemove", "--sync", "--window", str(window), str(x), str(y)])

    def click(self, window, x, y):
        # A synchronous move waits for a motion event, and none comes when the
        # pointer is already there (the program may have put it there itself):
        # step aside first, without waiting.
        self.run(["xdotool", "mousemove", "--window", str(window), str(x + 9), str(y + 9)])
        self.move(window, x, y)
        self.run(["xdotool", "click", "1"])

    def type_line(self, text):
        self.run(["xdotool", "type", "--delay", "5", text])
        self.run(["xdotool", "key", "Return"])

    def screenshot(self):
        """The root window as (width, height, rgb bytes)."""
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                              env=self.env, capture_output=True, check=True, timeout=60).stdout
        return parse_ppm(data)


def parse_ppm(data):
    """Width, height and RGB bytes of a binary PPM (P6, maxval 255)."""
    fields = []
    position = 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position) + 1
            continue
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    position += 1  # the single white space after maxval
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise ValueError("not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[position:position + width * height * 3]
    if len(pixels) != width * height * 3:
        raise ValueError("truncated PPM")
    return width, height, pixels


def temporary_folder(prefix):
    return tempfile.TemporaryDirectory(prefix=prefix)
