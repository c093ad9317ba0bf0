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
import threading
import time

from Xlib import X
from Xlib import display as xdisplay
from Xlib import error as xerror

PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def _exit_on_signal(number, frame):
    raise SystemExit(128 + number)


class XSession:
    """Xvfb on a free display number, openbox, and helpers around xdotool."""

    def __init__(self, width=1280, height=1024, log=None, more_screens=(), opengl=False):
        self.width = width
        self.height = height
        # The server's OpenGL (GLX) loads Mesa's software renderer, a fifth
        # of a second of every start; a window drawn with QPainter needs none.
        self.opengl = opengl
        # Sizes of X screens beyond the first (":N.1", ":N.2", ...), each
        # with a window manager of its own: a second monitor as Qt sees it.
        self.more_screens = list(more_screens)
        self.processes = []
        self.log = log if log is not None else subprocess.DEVNULL
        self.display = None
        self.env = None
        self.home = None
        self._connection = None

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
        screens = ["-screen", "0", f"{self.width}x{self.height}x24"]
        for number, (width, height) in enumerate(self.more_screens, start=1):
            screens += ["-screen", str(number), f"{width}x{height}x24"]
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end)] + screens + ["-nolisten", "tcp", "-noreset"]
            + ([] if self.opengl else ["-extension", "GLX"]),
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

        supporting = self.connection.intern_atom("_NET_SUPPORTING_WM_CHECK")
        for number in range(len(self.more_screens) + 1):
            screen_env = dict(self.env, DISPLAY=f"{self.display}.{number}")
            self.spawn(["openbox", "--sm-disable"], env=screen_env)
            # The window manager is up once it has claimed the root window.
            root = self.connection.screen(number).root
            self.wait_for(lambda: root.get_full_property(supporting, X.AnyPropertyType) is not None,
                          f"openbox to manage screen {number}", interval=0.01)
        return self

    def stop(self):
        if self._connection is not None:
            try:
                self._connection.close()
            except Exception:  # the server may be gone already (a test may kill it)
                pass
            self._connection = None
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
        # files: turn SIGTERM into an exit that unwinds the with blocks. Only
        # the main thread may set it; a script running sessions side by side
        # on threads sets it there itself (exit_on_sigterm).
        if threading.current_thread() is threading.main_thread():
            exit_on_sigterm()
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

    # Windows are found and measured through one Xlib connection of the
    # session's own: an xdotool or xwininfo process per question costs a
    # tenth of a second on a busy machine, and the tests poll with them.

    @property
    def connection(self):
        if self._connection is None:
            self._connection = xdisplay.Display(self.display)
        return self._connection

    def _window(self, window):
        return self.connection.create_resource_object("window", window)

    def _names(self, window):
        names = []
        for atom in ("_NET_WM_NAME", "WM_NAME"):
            value = window.get_full_property(self.connection.intern_atom(atom), X.AnyPropertyType)
            if value is not None:
                text = value.value
                names.append(text.decode("utf-8", "replace") if isinstance(text, bytes) else str(text))
        return names

    def visible_windows(self, name):
        """The viewable windows a name of which matches the regular expression
        `name` (as xdotool's search --onlyvisible --name), on every X screen,
        in stacking order."""
        pattern = re.compile(name, re.IGNORECASE)
        found = []
        for window in self._top_level_windows():
            try:
                if window.get_attributes().map_state != X.IsViewable:
                    continue
                if any(pattern.search(n) for n in self._names(window)):
                    found.append(window.id)
            except xerror.XError:  # destroyed while we looked
                continue
        return found

    def _top_level_windows(self):
        """The program windows on every X screen, in stacking order: as the
        window manager lists them (one request a screen, where walking the
        tree of its frames and decorations takes a hundred, and the tests
        ask several times a second), or found by that walk where it lists
        none."""
        listed = self.connection.intern_atom("_NET_CLIENT_LIST_STACKING")
        windows = []
        for number in range(self.connection.screen_count()):
            root = self.connection.screen(number).root
            try:
                clients = root.get_full_property(listed, X.AnyPropertyType)
            except xerror.XError:
                clients = None
            if clients is not None:
                windows += [self._window(client) for client in clients.value]
                continue
            pending = [root]
            while pending:
                window = pending.pop(0)
                windows.append(window)
                try:
                    pending.extend(window.query_tree().children)
                except xerror.XError:  # destroyed while we looked
                    continue
        return windows

    def find_window(self, name, timeout=30):
        return self.wait_for(lambda: self.visible_windows(name), f"a window named {name}",
                             timeout=timeout)[0]

    def has_focus(self, window):
        """Whether the keyboard's focus is in the window (or one inside it)."""
        focus = self.connection.get_input_focus().focus
        while isinstance(focus, type(self.connection.screen().root)) and focus.id != X.NONE:
            if focus.id == window:
                return True
            try:
                focus = focus.query_tree().parent
            except xerror.XError:
                return False
        return False

    def geometry(self, window):
        """Absolute position and size of a window's own area (the client area)."""
        handle = self._window(window)
        # Relative to the root of the window's own X screen.
        origin = handle.query_tree().root.translate_coords(handle, 0, 0)
        size = handle.get_geometry()
        return (origin.x, origin.y, size.width, size.height)

    def frame_extents(self, window):
        """left, right, top, bottom of the decoration the window manager adds."""
        value = self._window(window).get_full_property(self.connection.intern_atom("_NET_FRAME_EXTENTS"),
                                                         X.AnyPropertyType)
        return tuple(int(n) for n in value.value) if value is not None and len(value.value) == 4 else (0, 0, 0, 0)

    # Pointer and keys still go through xdotool, whose pace the program's
    # window has always been driven at.
    def move(self, window, x, y):
        self.run(["xdotool", "mousemove", "--sync", "--window", str(window), str(x), str(y)])

    def click(self, window, x, y):
        # A synchronous move waits for a motion event, and none comes when the
        # pointer is already there (the program may have put it there itself):
        # step aside first, without waiting.
        self.run(["xdotool", "mousemove", "--window", str(window), str(x + 9), str(y + 9)])
        self.move(window, x, y)
        # Without --delay 0 a single click also waits out the pause that
        # separates repeated clicks, a tenth of a second.
        self.run(["xdotool", "click", "--delay", "0", "1"])

    def type_line(self, text):
        self.run(["xdotool", "type", "--delay", "5", text])
        self.run(["xdotool", "key", "Return"])

    def screenshot(self, area=None, screen=0):
        """The root window of X screen `screen`, or the rectangle `area`
        (left, top, width, height) of it, as (width, height, rgb bytes)."""
        size = (self.width, self.height) if screen == 0 else self.more_screens[screen - 1]
        return grab_screen(f"{self.display}.{screen}", *(area or (0, 0) + tuple(size)))


class _XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, as far as reading its pixels needs.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


def _xlib():
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XGetImage.restype = ctypes.POINTER(_XImage)
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                               ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    xlib.XFree.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return xlib


ZPIXMAP = 2
ALL_PLANES = 0xFFFFFFFF


def grab_screen(display, left, top, width, height):
    """A rectangle of the root window as (width, height, rgb bytes), read
    straight from the server: ImageMagick's import takes a second to start,
    too slow to poll the screen with."""
    xlib = _xlib()
    connection = xlib.XOpenDisplay(display.encode())
    if not connection:
        raise RuntimeError(f"cannot open display {display}")
    try:
        image = xlib.XGetImage(connection, xlib.XDefaultRootWindow(connection), left, top, width, height,
                               ALL_PLANES, ZPIXMAP)
        if not image:
            raise RuntimeError("XGetImage failed")
        try:
            fields = image.contents
            if (fields.bits_per_pixel, fields.byte_order, fields.red_mask, fields.green_mask,
                    fields.blue_mask) != (32, 0, 0xFF0000, 0x00FF00, 0x0000FF):
                raise RuntimeError("the screen is not 32-bit BGRX")
            stride = fields.bytes_per_line
            raw = ctypes.string_at(fields.data, stride * height)
            if stride != width * 4:
                raw = b"".join(raw[y * stride:y * stride + width * 4] for y in range(height))
            pixels = bytearray(width * height * 3)
            pixels[0::3] = raw[2::4]
            pixels[1::3] = raw[1::4]
            pixels[2::3] = raw[0::4]
            return width, height, bytes(pixels)
        finally:
            xlib.XFree(ctypes.cast(image.contents.data, ctypes.c_void_p))
            xlib.XFree(ctypes.cast(image, ctypes.c_void_p))
    finally:
        xlib.XCloseDisplay(connection)


def exit_on_sigterm():
    signal.signal(signal.SIGTERM, _exit_on_signal)


# Memory-backed where the machine has it: the checks are of what the program
# writes and when, not of how long a disk takes to make it durable, and on a
# shared virtual disk each of the program's fsyncs costs milliseconds (the
# recovery check alone syncs several hundred files). TMPDIR still decides
# when it is set.
MEMORY_FOLDER = "/dev/shm"


def temporary_folder(prefix):
    folder = None
    if "TMPDIR" not in os.environ and os.path.isdir(MEMORY_FOLDER) and os.access(MEMORY_FOLDER, os.W_OK | os.X_OK):
        folder = MEMORY_FOLDER
    return tempfile.TemporaryDirectory(prefix=prefix, dir=folder)
