#!/usr/bin/env python3
"""A user's session with the program under a virtual X server, driven by real key and mouse events.

First start with a fresh home, New, a line series through the Edit menu and the gallery, the data editor
computing a formula, Ctrl+S into a named file, an export in each picture format, quit; then a second start
with the saved file on the command line, Ctrl+S again, quit. The document must come back to the same bytes,
the pictures must be whole and not blank, and no message box may stand unanswered at any step.

Exits 0 when all holds, 1 with the reason (and window captures in the work folder) when not, and 77 when
Xvfb or xdotool is not installed.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
WAIT = 20.0  # seconds for any window or file to appear; the steps take well under one
POLL = 0.05

# The captions of the program's message boxes.
MESSAGE_TITLES = {"Error", "Warning", "Information", "Confirm"}
MAIN = r"^Ravuvi - \[.*\]$"


class Failure(Exception):
    pass


class Session:
    def __init__(self, program, check, work):
        self.program = program
        self.check = check
        self.work = work
        self.xvfb = None
        self.app = None
        self.env = None
        self.captures = 0

    # --- the X server and the program ------------------------------------------------------------------
    def start_x(self):
        read, write = os.pipe()
        # -displayfd: the server picks a free display and writes its number, so runs side by side never clash.
        # -noreset: the server would otherwise reset as the program's first run ends, and refuse the second.
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x900x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        deadline = time.monotonic() + WAIT
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline:
                raise Failure("Xvfb did not tell its display")
            chunk = os.read(read, 16)
            if not chunk:
                raise Failure("Xvfb ended before it told its display")
            number += chunk
        os.close(read)
        home = os.path.join(self.work, "home")
        runtime = os.path.join(self.work, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        self.env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "QT_"))}
        self.env.update(DISPLAY=":" + number.decode().strip(), HOME=home, XDG_RUNTIME_DIR=runtime,
                        QT_QPA_PLATFORM="xcb")

    def start_program(self, *args):
        with open(os.path.join(self.work, "program.log"), "a") as log:
            self.app = subprocess.Popen([self.program, *args], env=self.env, cwd=self.work, stdout=log,
                                        stderr=subprocess.STDOUT)

    def wait_program_end(self):
        try:
            code = self.app.wait(WAIT)
        except subprocess.TimeoutExpired:
            self.fail_with_windows("the program did not end")
        if code != 0:
            raise Failure(f"the program ended with exit code {code}")

    def stop(self):
        for process in (self.app, self.xvfb):
            if process and process.poll() is None:
                process.kill()
                process.wait()

    # --- windows --------------------------------------------------------------------------------------
    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=WAIT)
        if check and result.returncode != 0:
            raise Failure(f"xdotool {' '.join(args)}: {result.stderr.strip()}")
        return result.stdout

    def windows(self):
        """The visible top-level windows with a title, as (id, title)."""
        found = []
        for wid in self.xdotool("search", "--onlyvisible", "--name", ".*", check=False).split():
            title = self.xdotool("getwindowname", wid, check=False).strip()
            if title:
                found.append((wid, title))
        return found

    def capture(self, wid, name):
        """The window's own pixels (a capture of the root window shows menus and popups black on Xvfb)."""
        self.captures += 1
        path = os.path.join(self.work, f"{self.captures:02d}-{re.sub(r'[^A-Za-z0-9]+', '_', name)}.png")
        xwd = subprocess.run(["xwd", "-id", wid, "-silent"], env=self.env, capture_output=True, timeout=WAIT)
        if xwd.returncode == 0:
            subprocess.run(["convert", "xwd:-", path], input=xwd.stdout, env=self.env, timeout=WAIT)
        return path

    def fail_with_windows(self, reason):
        shown = []
        for wid, title in self.windows():
            shown.append(f"'{title}' ({self.capture(wid, title)})")
        raise Failure(f"{reason}; windows shown: {', '.join(shown) or 'none'}")

    def message_box(self, allowed=()):
        for wid, title in self.windows():
            if title in MESSAGE_TITLES and title not in allowed:
                return wid, title
        return None

    def wait_window(self, pattern, what, besides=()):
        """Polls for a visible window whose title matches, other than those besides; a message box that turns up
        instead fails at once."""
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            for wid, title in self.windows():
                if re.search(pattern, title) and wid not in besides:
                    return wid
            box = self.message_box()
            if box:
                raise Failure(f"a message box '{box[1]}' stood unanswered while waiting for {what} "
                              f"({self.capture(*box)})")
            if self.app.poll() is not None:
                raise Failure(f"the program ended (exit code {self.app.returncode}) while waiting for {what}")
            time.sleep(POLL)
        self.fail_with_windows(f"no {what} within {WAIT:.0f} s")

    def wait_gone(self, wid, what):
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            if wid not in [w for w, _ in self.windows()]:
                return
            time.sleep(POLL)
        self.fail_with_windows(f"the {what} stayed open")

    def wait_until(self, condition, what):
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            if condition():
                return
            box = self.message_box()
            if box:
                raise Failure(f"a message box '{box[1]}' stood unanswered while waiting for {what} "
                              f"({self.capture(*box)})")
            time.sleep(POLL)
        self.fail_with_windows(f"no {what} within {WAIT:.0f} s")

    def only(self, *patterns):
        """Every visible window is one of these: nothing, a message box least of all, stands open besides."""
        for wid, title in self.windows():
            if not any(re.search(p, title) for p in patterns):
                raise Failure(f"a window '{title}' stood open unanswered ({self.capture(wid, title)})")

    # --- input ----------------------------------------------------------------------------------------
    def keys(self, wid, *keys):
        self.xdotool("windowfocus", "--sync", wid)
        self.xdotool("key", "--clearmodifiers", *keys)

    def type(self, wid, text):
        self.xdotool("windowfocus", "--sync", wid)
        self.xdotool("type", "--delay", "5", text)

    def click(self, wid, x, y):
        self.xdotool("mousemove", "--window", wid, str(x), str(y), "click", "1")
        # Off every window again: a tooltip under a resting pointer would be one window too many.
        self.xdotool("mousemove", "1279", "899")

    def menu(self, wid, access, *keys):
        """Opens a menu of the window by its access key, waits for it, then presses keys in it."""
        before = [w for w, _ in self.windows()]
        self.keys(wid, "alt+" + access)
        popup = self.wait_window(r"^Ravuvi$", f"the menu of Alt+{access.upper()}", besides=before)
        self.xdotool("key", *keys)
        self.wait_gone(popup, f"menu of Alt+{access.upper()}")

    # --- the steps ------------------------------------------------------------------------------------
    def first_start(self):
        self.start_program()
        # Until the program writes its settings on a first start, it says it could not read them: one error
        # box before the main window, answered as a user would. Any other box fails the run.
        deadline = time.monotonic() + WAIT
        while True:
            shown = self.windows()
            if any(re.search(MAIN, t) for _, t in shown):
                break
            box = next(((w, t) for w, t in shown if t == "Error"), None)
            if box:
                print(f"first start: answered an error box ({self.capture(*box)})")
                self.keys(box[0], "Return")
                self.wait_gone(box[0], "first start's error box")
                break
            if time.monotonic() > deadline or self.app.poll() is not None:
                self.fail_with_windows("the main window did not come up on the first start")
            time.sleep(POLL)
        return self.wait_window(MAIN, "main window")

    def new_chart_with_line(self, main):
        self.menu(main, "f", "n")
        self.wait_until(lambda: re.search(r"\[Chart2\]", self.title(main)), "new document Chart2")
        self.only(MAIN)
        self.menu(main, "e", "Return")  # Add Series... is the menu's first item
        gallery = self.wait_window(r"^Add Series$", "Add Series gallery")
        self.click(gallery, 50, 75)    # the Line picture, first of the gallery
        self.click(gallery, 186, 275)  # Ok
        name = self.wait_window(r"^Series Name$", "Series Name dialog")
        self.type(name, "Squares")
        self.keys(name, "Return")
        self.wait_gone(name, "Series Name dialog")
        self.wait_gone(gallery, "Add Series gallery")
        self.only(MAIN)

    def compute_formula(self, main):
        self.menu(main, "e", "d", "Return")  # Data...
        data = self.wait_window(r"^Data$", "data editor")
        self.menu(data, "s", "f")  # Source, Function...
        function = self.wait_window(r"^Function$", "Function dialog")
        self.type(function, "x^2")
        self.click(function, 186, 144)  # Compute
        # Ok stays disabled until the values are computed: Enter closes the dialog only after a computation.
        self.keys(function, "Return")
        self.wait_gone(function, "Function dialog")
        self.keys(data, "ctrl+l")  # Load: the table goes to the chart
        self.menu(data, "d", "x")  # Data, Exit
        self.wait_gone(data, "data editor")
        self.only(MAIN)

    def save_as(self, main, path):
        self.keys(main, "ctrl+s")
        dialog = self.wait_window(r"^Save As$", "Save As dialog after Ctrl+S")
        self.enter_file_name(dialog, path)
        base = os.path.splitext(os.path.basename(path))[0]
        self.wait_until(lambda: f"[{base}]" in self.title(main), f"the caption naming {base}")
        self.only(MAIN)

    def export(self, main, path):
        self.menu(main, "f", "e")
        dialog = self.wait_window(r"^Export$", "Export dialog")
        self.enter_file_name(dialog, path)
        self.wait_until(lambda: os.path.exists(path), f"the exported {os.path.basename(path)}")
        self.only(MAIN)

    def enter_file_name(self, dialog, path):
        self.keys(dialog, "ctrl+a")
        self.type(dialog, path)
        self.keys(dialog, "Return")
        self.wait_gone(dialog, "file dialog")

    def quit(self, main):
        self.menu(main, "f", "x")
        self.wait_program_end()

    def title(self, wid):
        return self.xdotool("getwindowname", wid, check=False).strip()


def read_bytes(path):
    with open(path, "rb") as file:
        return file.read()


def check_pictures(session, paths):
    result = subprocess.run([session.check, *paths], capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        raise Failure("pictures at fault:\n" + result.stdout + result.stderr)


def run(session):
    out = os.path.join(session.work, "out")
    os.makedirs(out)
    document = os.path.join(out, "squares.zav")
    session.start_x()

    main = session.first_start()
    session.only(MAIN)
    session.new_chart_with_line(main)
    session.compute_formula(main)
    session.save_as(main, document)
    first_save = read_bytes(document)
    pictures = [os.path.join(out, "chart." + kind) for kind in ("bmp", "wmf", "emf")]
    for picture in pictures:
        session.export(main, picture)
    shown = session.capture(main, "main window")
    session.quit(main)
    check_pictures(session, pictures + [shown])

    # The saved file from the command line, saved again in place: the same bytes, newly written.
    written = os.stat(document)
    session.start_program(document)
    main = session.wait_window(r"^Ravuvi - \[squares\]$", "main window with the saved document")
    session.only(MAIN)
    session.keys(main, "ctrl+s")
    session.wait_until(lambda: os.stat(document).st_ino != written.st_ino
                       or os.stat(document).st_mtime_ns != written.st_mtime_ns,
                       "the document saved again by Ctrl+S")
    session.only(MAIN)
    session.quit(main)
    if read_bytes(document) != first_save:
        raise Failure("the document opened and saved again differs from the file it was opened from")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--check", required=True, help="the picture checker")
    parser.add_argument("--work", help="folder for the files and captures (emptied first)")
    args = parser.parse_args()
    missing = [tool for tool in ("Xvfb", "xdotool", "xwd", "convert") if not shutil.which(tool)]
    if missing:
        print(f"SKIPPED: {', '.join(missing)} not installed (scripts/deps.sh installs them): no X server run")
        return SKIPPED
    work = args.work or tempfile.mkdtemp(prefix="user_session")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    session = Session(os.path.abspath(args.program), os.path.abspath(args.check), work)
    try:
        run(session)
    except Failure as failure:
        print(f"FAILED: {failure}\n(work folder: {work})")
        return 1
    finally:
        session.stop()
    print(f"passed: the session ran through (work folder: {work})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
