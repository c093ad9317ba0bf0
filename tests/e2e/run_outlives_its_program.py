#!/usr/bin/env python3
"""A run outlives the program that records it, on a real X server.

Each signal that asks a program to end (SIGTERM, SIGHUP, SIGINT, SIGQUIT),
sent during a run, ends the program as closing its window does: the run is
saved, and the status is the one the signal implies. A run killed with
SIGKILL, or whose display goes away, is recovered from its journal by the
next start, whatever its labels, with at most the last 2 s missing. A
SIGTERM while start-up recovers 200 journals ends it between two of them,
with no run file left without its sidecar, and the next start recovers the
rest, each exactly once. Signals while "save it before closing?" is open
wait for its answer, and lose nothing.

Nothing here sleeps for a fixed time: each step waits, with a deadline, for
what it needs (the window at its final size, the journal holding enough of
the run, the program ending).

    run_outlives_its_program.py PATH/TO/necker
"""

import json
import os
import signal
import struct
import subprocess
import sys
import time
import zlib
from concurrent.futures import ThreadPoolExecutor

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journal import journalled, journals  # noqa: E402
from xsession import XSession, exit_on_sigterm, temporary_folder  # noqa: E402

START_RUN = (352 + 37, 288 + 12)  # the button's middle, in client pixels
DESIGN_CLIENT_WIDTH = 455  # the window's width until the window manager maximises it
MOST_SECONDS_LOST = 2.0
# How much of a run the journal must hold before a signal ends the program
# (a run of about a second), and before a kill or a lost display: enough that
# a journal falling MOST_SECONDS_LOST behind the run is caught meanwhile.
SAMPLES_BEFORE_SIGNAL = 30
SECONDS_BEFORE_KILL = 1.0


class Failure(AssertionError):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


def run_files(folder):
    # The session's lock file is no run.
    return sorted(n for n in os.listdir(folder) if not n.endswith(".nckj") and not n.endswith("session.lock"))


def wait_journalled(x, runs, first_frame, how, samples=0, seconds=0.0):
    """Waits until the journal holds `samples` samples and `seconds` of the
    run; it must do so before the run is MOST_SECONDS_LOST older than that
    (the run's first frame taken as 45 per second)."""
    def enough():
        count, last = journalled(runs)
        return count >= samples and last is not None and last >= seconds

    deadline = first_frame + max(seconds, samples / 45.0) + MOST_SECONDS_LOST
    try:
        x.wait_for(enough, f"{samples} samples and {seconds} s of the run in its journal",
                   timeout=max(deadline - time.monotonic(), 0.0))
    except TimeoutError:
        count, last = journalled(runs)
        raise Failure(f"{how}: the journal fell more than {MOST_SECONDS_LOST} s behind the run: "
                      f"{count} samples, the last at {last} s, "
                      f"{time.monotonic() - first_frame:.2f} s into the run")
    return journalled(runs)


def sample_count(path):
    with open(path, "rb") as f:
        return int(f.readline())


def sidecar(path):
    with open(path) as f:
        return json.load(f)


def start_program(x, runs, labels, log):
    program = x.spawn([x.necker, *labels, "--data-dir", runs], stdout=log, stderr=log)

    def shown():
        if program.poll() is not None:
            raise Failure(f"the program ended with status {program.returncode} before its window showed")
        return x.visible_windows("^Form1$")

    window = x.wait_for(shown, "the window")[0]
    # Clicks land where they are meant to once the window manager has
    # maximised the window.
    x.wait_for(lambda: x.geometry(window)[2] > DESIGN_CLIENT_WIDTH, "the maximised window")
    return program, window


def start_run(x, runs, program, window):
    """Starts a run and waits for its journal: the run's first frame is past."""
    # xdotool's synchronous move waits for a motion that never comes when the
    # pointer is already there, as it is after the last program's run.
    x.run(["xdotool", "mousemove", "0", "0"])
    x.click(window, *START_RUN)
    x.wait_for(lambda: journals(runs), "the run's journal")
    return time.monotonic()


def check_signal(x, work, signal_number, log):
    name = signal.Signals(signal_number).name
    runs = os.path.join(work, name)
    program, window = start_program(x, runs, ["--participant", "P07"], log)
    first_frame = start_run(x, runs, program, window)
    journalled_samples, _ = wait_journalled(x, runs, first_frame, name, samples=SAMPLES_BEFORE_SIGNAL)
    program.send_signal(signal_number)
    try:
        status = program.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure(f"{name}: the program did not end")
    expect(status == 128 + signal_number, f"{name}: exit status {status}, not {128 + signal_number}")
    expect(run_files(runs) == ["sub-P07_run-01.json", "sub-P07_run-01.nck"],
           f"{name}: the run saved: {run_files(runs)}")
    expect(journals(runs) == [], f"{name}: the journal removed once the run was saved")
    count = sample_count(os.path.join(runs, "sub-P07_run-01.nck"))
    description = sidecar(os.path.join(runs, "sub-P07_run-01.json"))
    expect(count >= 30 and count >= journalled_samples and description["samples"] == count
           and description["stopped_early"] and description.get("recovered") is None,
           f"{name}: a saved run of about a second, not recovered: {count} samples "
           f"({journalled_samples} journalled before the signal)")
    print(f"{name}: status {status}, run of {count} samples saved")


def check_recovered(runs, name, seconds_run, journalled_samples, how):
    count = sample_count(os.path.join(runs, name + ".nck"))
    description = sidecar(os.path.join(runs, name + ".json"))
    times = description["frame_times_s"]
    expect(description["recovered"] is True and description["stopped_early"] is True,
           f"{how}: marked recovered and stopped early: {description}")
    expect(description["samples"] == count == len(times) and times[0] == 0
           and all(b > a for a, b in zip(times, times[1:])),
           f"{how}: one rising frame time per sample ({count} samples, {len(times)} times)")
    expect(count >= journalled_samples,
           f"{how}: {count} samples recovered, fewer than the {journalled_samples} seen in the journal")
    lost = seconds_run - times[-1]
    expect(lost <= MOST_SECONDS_LOST,
           f"{how}: {lost:.2f} s of the {seconds_run:.2f} s run missing, more than {MOST_SECONDS_LOST} s")
    print(f"{how}: {count} samples recovered, {max(lost, 0):.2f} s of {seconds_run:.2f} s missing")


def check_restart_recovers(x, runs, name, seconds_run, journalled_samples, how, log):
    # Other labels, the same folder: every journal there is recovered, and
    # before the window opens.
    program, window = start_program(x, runs, ["--participant", "Q1"], log)
    expect(journals(runs) == [], f"{how}: no journal left once the window shows: {journals(runs)}")
    expect(run_files(runs) == [name + ".json", name + ".nck"], f"{how}: the run recovered: {run_files(runs)}")
    check_recovered(runs, name, seconds_run, journalled_samples, how)
    # The window manager closes the window that has the focus.
    x.wait_for(lambda: x.run(["xdotool", "getactivewindow"], check=False).strip() == str(window),
               "the window to have the focus")
    x.run(["xdotool", "key", "alt+F4"])
    status = program.wait(timeout=30)
    expect(status == 0, f"{how}: closing the window after recovery ends with status {status}")


def check_kill(x, work, log):
    runs = os.path.join(work, "KILL")
    program, window = start_program(x, runs, ["--participant", "P07", "--session", "3"], log)
    first_frame = start_run(x, runs, program, window)
    journalled_samples, _ = wait_journalled(x, runs, first_frame, "SIGKILL", seconds=SECONDS_BEFORE_KILL)
    program.kill()
    seconds_run = time.monotonic() - first_frame
    program.wait(timeout=30)
    expect(len(journals(runs)) == 1 and run_files(runs) == [],
           f"SIGKILL: the journal left, no run saved: {os.listdir(runs)}")
    check_restart_recovers(x, runs, "sub-P07_ses-3_run-01", seconds_run, journalled_samples, "SIGKILL", log)


def check_display_lost(necker, work, log):
    runs = os.path.join(work, "DISPLAY")
    with XSession(log=log) as x:
        x.necker = necker
        program, window = start_program(x, runs, ["--participant", "P07"], log)
        first_frame = start_run(x, runs, program, window)
        journalled_samples, _ = wait_journalled(x, runs, first_frame, "display lost",
                                                seconds=SECONDS_BEFORE_KILL)
        x.processes[0].kill()  # the X server
        seconds_run = time.monotonic() - first_frame
        status = program.wait(timeout=30)
        expect(status != 0, "the program reports the lost display")
        expect(len(journals(runs)) == 1 and run_files(runs) == [],
               f"display lost: the journal left, no run saved: {os.listdir(runs)}")
    with XSession(log=log) as x:
        x.necker = necker
        check_restart_recovers(x, runs, "sub-P07_run-01", seconds_run, journalled_samples, "display lost", log)


def check_signals_while_asked(x, work, log):
    """A run whose save fails asks "save it before closing?" at the first
    ending signal; further signals while that is open neither end the
    program nor lose the run, and the first one is acted on once answered."""
    runs = os.path.join(work, "ASKED")
    # A log of its own, for the lines that say a signal waits for an answer.
    asked_log_path = os.path.join(work, "asked.log")
    asked_log = open(asked_log_path, "w")
    program, window = start_program(x, runs, ["--participant", "P07"], asked_log)
    first_frame = start_run(x, runs, program, window)
    wait_journalled(x, runs, first_frame, "before the folder went", samples=SAMPLES_BEFORE_SIGNAL)
    # The data folder replaced by a file: the save at the signal fails, and
    # the journal went with the folder, so the run is in memory only.
    os.rename(runs, runs + ".moved")
    with open(runs, "w") as f:
        f.write("not a folder\n")

    def put_off():
        with open(asked_log_path, errors="replace") as f:
            return f.read().count("the program ends once the open question is answered")

    def still_running(after, signals_put_off):
        """The program has taken the signals in and said that they wait."""
        def taken_in():
            if program.poll() is not None:
                raise Failure(f"signals {after} ended the program with status {program.returncode}")
            return put_off() >= signals_put_off
        x.wait_for(taken_in, f"{signals_put_off} signals to be put off {after}")
        expect(program.poll() is None, f"signals {after} ended the program with status {program.returncode}")

    def box(*not_these):
        return x.wait_for(lambda: [w for w in x.visible_windows("^necker$") if w not in (window, *not_these)],
                          "a message box")[0]

    # The failed save is reported first, then the question is asked; signals
    # come while each is open.
    program.send_signal(signal.SIGINT)
    report = box()
    program.send_signal(signal.SIGTERM)
    still_running("while the failed save was reported", 1)
    x.wait_for(lambda: x.has_focus(report), "the report to have the focus")
    x.run(["xdotool", "key", "Return"])
    question = box(report)
    for number in (signal.SIGINT, signal.SIGHUP):
        program.send_signal(number)
    still_running("while the question was open", 3)
    expect(question in x.visible_windows("^necker$"), "the question is still open after more signals")

    # Answered with Save Data: the run goes where the user says, then the
    # first signal ends the program with its own status.
    x.wait_for(lambda: x.has_focus(question), "the question to have the focus")
    x.run(["xdotool", "key", "alt+s"])
    dialog = x.wait_for(lambda: [w for w in x.visible_windows(".") if w not in (window, question)
                                 and x.geometry(w)[2] > 100], "the save dialog")[0]
    x.wait_for(lambda: x.has_focus(dialog), "the save dialog to have the focus")
    saved = os.path.join(work, "asked")
    x.type_line(saved)
    try:
        status = program.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end once the question was answered")
    expect(status == 128 + signal.SIGINT, f"answered: exit status {status}, not {128 + signal.SIGINT}")
    count = sample_count(saved + ".nck")
    expect(count >= SAMPLES_BEFORE_SIGNAL, f"the run saved where the user said: {count} samples")
    print(f"four signals while asked: the run of {count} samples kept, status {status} once answered")


def journal_with_id(bytes_, run_id):
    """The journal `bytes_` with its header's run id replaced by `run_id`."""
    length = struct.unpack_from("=I", bytes_, 8)[0]
    header = json.loads(bytes_[12:12 + length])
    header["run_id"] = run_id
    text = json.dumps(header).encode()
    fixed = struct.pack("=I", len(text)) + text
    return b"NCKJRNL1" + fixed + struct.pack("=I", zlib.crc32(fixed)) + bytes_[12 + length + 4:]


def check_signal_during_recovery(x, work, log):
    """SIGTERM while 200 journals are recovered at start: every run exactly once."""
    runs = os.path.join(work, "RECOVERY")
    program, window = start_program(x, runs, ["--participant", "P07"], log)
    first_frame = start_run(x, runs, program, window)
    wait_journalled(x, runs, first_frame, "before the kill", samples=SAMPLES_BEFORE_SIGNAL)
    program.kill()
    program.wait(timeout=30)
    [left] = journals(runs)
    with open(os.path.join(runs, left), "rb") as f:
        journal = f.read()
    os.remove(os.path.join(runs, left))
    ids = [f"{n:016d}" for n in range(200)]
    for run_id in ids:
        with open(os.path.join(runs, f".sub-P07_journal-{run_id}.nckj"), "wb") as f:
            f.write(journal_with_id(journal, run_id))

    program = x.spawn([x.necker, "--participant", "P08", "--data-dir", runs], stdout=log, stderr=log)
    x.wait_for(lambda: len(run_files(runs)) >= 2 or program.poll() is not None, "the first recovered run")
    program.send_signal(signal.SIGTERM)
    status = program.wait(timeout=60)
    expect(status == 128 + signal.SIGTERM, f"SIGTERM during recovery: exit status {status}")
    names = run_files(runs)
    runs_now = [n for n in names if n.endswith(".nck")]
    expect(all(n[:-4] + ".json" in names for n in runs_now),
           f"SIGTERM during recovery: a run file without its sidecar: {names}")

    # The next start recovers the rest, and nothing twice.
    program, window = start_program(x, runs, ["--participant", "P08"], log)
    x.run(["xdotool", "key", "alt+F4"])
    expect(program.wait(timeout=30) == 0, "closing the window after recovery ends with status 0")
    names = run_files(runs)
    recovered_ids = sorted(sidecar(os.path.join(runs, n))["run_id"] for n in names if n.endswith(".json"))
    expect(recovered_ids == ids, f"every journal recovered exactly once: {len(recovered_ids)} runs")
    expect(journals(runs) == [], f"no journal left: {journals(runs)}")
    print(f"SIGTERM during recovery: {len(runs_now)} of 200 recovered before it ended, the rest once at the next start")


def in_session(necker, log, checks):
    with XSession(log=log) as x:
        x.necker = necker
        for check in checks:
            check(x)


def run(necker):
    # The checks share nothing but the log, so they run side by side, each
    # group on an X server of its own: the program's runs take wall time, not
    # processor time.
    exit_on_sigterm()
    with temporary_folder("necker-e2e-end-") as work:
        log_path = os.path.join(work, "x.log")
        with open(log_path, "w") as log:
            def signals(*numbers):
                return lambda: in_session(necker, log, [
                    lambda x, n=n: check_signal(x, work, n, log) for n in numbers])

            groups = [
                signals(signal.SIGTERM, signal.SIGHUP),
                signals(signal.SIGINT, signal.SIGQUIT),
                lambda: in_session(necker, log, [lambda x: check_kill(x, work, log)]),
                lambda: in_session(necker, log, [lambda x: check_signal_during_recovery(x, work, log)]),
                lambda: check_display_lost(necker, work, log),
                lambda: in_session(necker, log, [lambda x: check_signals_while_asked(x, work, log)]),
            ]
            with ThreadPoolExecutor(max_workers=len(groups)) as pool:
                outcomes = [pool.submit(group) for group in groups]
                failures = [o.exception() for o in outcomes if o.exception() is not None]
        for failure in failures:
            if not isinstance(failure, (Failure, TimeoutError, subprocess.TimeoutExpired)):
                raise failure
        if failures:
            with open(log_path, errors="replace") as log:
                sys.stderr.write(log.read()[-20000:])
            for failure in failures:
                print(f"FAILED: {failure}", file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(run(os.path.abspath(sys.argv[1])))
