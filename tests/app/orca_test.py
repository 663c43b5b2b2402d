"""What Orca says of the running program, step by step, on a fixed today of
5 March 2024: each step is a user action and the lines Orca speaks for it, read
from the "SPEECH OUTPUT" lines of Orca's debug log. Started by orca_test.sh,
inside a private D-Bus session, with PROGRAM, FAKE_TODAY and WORK set."""

import os
import pty
import re
import subprocess
import sys
import threading
import time
import tty

import pyatspi

WORK = os.environ["WORK"]
# A line Orca speaks, with its voice after it as "{...}" or as "[{...}]".
SPOKEN = re.compile(r" - SPEECH OUTPUT: '(.*?)' ?(\{.*\}|\[\{.*\}\])?$")
QUIET = 1.5  # seconds without a new line that end a step's speech

processes = []


def fail(message):
    sys.exit(f"FAIL: {message}")


def start(*command, **kwargs):
    process = subprocess.Popen(command, **kwargs)
    processes.append(process)
    return process


class Speech:
    """What Orca says, as it says it. Orca writes its debug log through a
    buffer that it flushes only when full, unless the log is a terminal: a
    pseudo-terminal carries it here line by line, and a thread keeps it in
    orca.log."""

    def __init__(self):
        self.master, self.terminal = pty.openpty()
        tty.setraw(self.terminal)  # the lines as written, no carriage returns
        self.path = os.ttyname(self.terminal)
        self.lines = []
        self.read = 0
        self.lock = threading.Lock()
        threading.Thread(target=self._collect, daemon=True).start()

    def _collect(self):
        with open(os.path.join(WORK, "orca.log"), "wb") as log:
            rest = b""
            while True:
                chunk = os.read(self.master, 65536)
                log.write(chunk)
                *complete, rest = (rest + chunk).split(b"\n")
                spoken = [m.group(1) for m in map(SPOKEN.search, (line.decode("utf-8", "replace")
                                                                  for line in complete)) if m]
                with self.lock:
                    self.lines += spoken

    def new(self):
        """The lines spoken since the last call."""
        with self.lock:
            lines, self.read = self.lines[self.read:], len(self.lines)
        return lines

    def after(self, action, seconds=15):
        """Does action, then collects what Orca says until it has been quiet for a while."""
        self.new()
        action()
        heard = []
        end = time.monotonic() + seconds
        last = None
        while time.monotonic() < end:
            lines = self.new()
            if lines:
                heard += lines
                last = time.monotonic()
            elif last is not None and time.monotonic() - last >= QUIET:
                break
            time.sleep(0.1)
        return heard


def wait_for(what, check, seconds=15):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        result = check()
        if result:
            return result
        time.sleep(0.1)
    fail(f"timed out waiting for {what}")


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def keys(*names):
    return lambda: xdotool("key", "--delay", "100", *names)


def typed(text):
    return lambda: xdotool("type", "--delay", "100", text)


def double_click_banner():
    desktop = pyatspi.Registry.getDesktop(0)
    app = next(desktop.getChildAtIndex(i) for i in range(desktop.childCount)
               if desktop.getChildAtIndex(i) and desktop.getChildAtIndex(i).name == "tovanel")
    banner = pyatspi.findDescendant(app, lambda n: n.getRoleName() == "image" and n.name == "Sollemar, Inc.")
    extents = banner.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", str(extents.x + extents.width // 2), str(extents.y + extents.height // 2),
            "click", "--repeat", "2", "--delay", "80", "1")


def start_program():
    start("faketime", "-f", os.environ["FAKE_TODAY"], os.environ["PROGRAM"],
          stderr=open(os.path.join(WORK, "program.err"), "w"))


ABOUT = ("About dialog Copyright © Sollemar, Inc. Please note that this software is provided as an educational "
         "aide and all calculations should be double checked for accuracy.")


class Ending(list):
    """The lines heard end with these, after some of the lines that may come first, in order."""

    def __init__(self, optional, lines):
        super().__init__(lines)
        self.optional = optional

    def __eq__(self, heard):
        prefix = heard[:len(heard) - len(self)]
        return heard[len(prefix):] == list(self) and prefix == self.optional[:len(prefix)]

    def __ne__(self, heard):
        return not self == heard


# From start-up through the tab order (the list, Close, the breeding date, the
# memo, the latest and then the earliest birthing date) to an incomplete year
# left behind and abandoned, a breeding date typed, and the about box opened
# and closed again.
STEPS = [
    ("start-up", start_program,
     ["Tovanel - 1.0 frame.", "Species.", "List with 55 items.", "African Rhinoceros."]),
    ("Down in the list", keys("Down"), ["Angus Cattle."]),
    ("Tab onto Close", keys("Tab"), ["Close push button."]),
    ("Tab into the breeding date", keys("Tab"), ["Breeding Date: text.", "03/05/2024 selected."]),
    ("Tab into the memo", keys("Tab"), ["Provided by: read only text.", "Sollemar, Inc."]),
    ("Tab into the latest birthing date", keys("Tab"),
     ["Birthing Date: panel.", "Latest birthing date text.", "12/11/2024 selected."]),
    ("Tab into the earliest birthing date", keys("Tab"), ["Earliest birthing date text.", "12/11/2024 selected."]),
    ("a digit typed over the date, then Tab", lambda: (typed("1")(), keys("Tab")()),
     ["Text unselected.", "alert tovanel.", "Invalid input value.  Use escape key to abandon changes.",
      "OK push button."]),
    ("the message answered", keys("Return"),
     ["Tovanel - 1.0 frame.", "Birthing Date: panel.", "Earliest birthing date text.",
      "1_/__/ 4 underline characters."]),
    ("Escape: the text from before the edit", keys("Escape"), ["notification 12/11/2024."]),
    ("Tab into the list again", keys("Tab"), ["Species.", "List with 55 items.", "Angus Cattle."]),
    ("Tab onto Close again", keys("Tab"), ["Close push button."]),
    ("Tab into the breeding date again", keys("Tab"), ["Breeding Date: text.", "03/05/2024 selected."]),
    # Said once, when the last digit makes the date whole.
    ("a breeding date typed", typed("01152005"),
     ["Text unselected.", "notification Earliest birthing date 10/23/2005, Latest birthing date 10/23/2005."]),
    ("a double click on the banner", double_click_banner, [ABOUT, "OK push button.", "Tovanel, Version 1.0."]),
    # The reset replaced the text of the field the focus comes back to.
    ("the about box closed by Return", keys("Return"),
     ["Tovanel - 1.0 frame.", "Breeding Date: text.", "03/05/2024."]),
    # The keyboard's way to the banner. Orca takes the window under its own
    # click for the focus when it gets to that click, which may be after the
    # box has come up: it then leaves the box's own line out.
    ("flat review", keys("KP_Subtract"), ["Entering flat review.", "03/05/2024"]),
    ("flat review up to the banner", keys("KP_Home", "KP_Home", "KP_Home", "KP_Home", "KP_Home"),
     ["Copyright © Sollemar, Inc.", "Sollemar, Inc."]),
    ("a double click on the banner by flat review", keys("KP_Divide", "KP_Divide"),
     Ending([ABOUT], ["OK push button.", "Tovanel, Version 1.0."])),
    ("the about box closed by Return again", keys("Return"),
     ["Tovanel - 1.0 frame.", "Breeding Date: text.", "03/05/2024."]),
]


def main():
    log = open(os.path.join(WORK, "speech-dispatcher.out"), "w")
    start("speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", os.path.join(WORK, "speech"),
          stdout=log, stderr=log)
    # Orca would start one of its own, with the system's settings, if it found none.
    wait_for("speech-dispatcher's socket",
             lambda: os.path.exists(os.path.join(WORK, "speech-dispatcher", "speechd.sock")))
    speech = Speech()
    orca_out = open(os.path.join(WORK, "orca.out"), "w")
    heard = speech.after(lambda: start("orca", "--user-prefs", os.path.join(WORK, "orca"), "--debug-file", speech.path,
                                       stdout=orca_out, stderr=orca_out), seconds=30)
    if heard != ["Screen reader on."]:
        with open(os.path.join(WORK, "orca.out")) as out:
            fail(f"Orca started saying {heard}; its output: {out.read()[-2000:]}")

    failures = []
    for name, action, expected in STEPS:
        heard = speech.after(action)
        print(f"{name}: {heard}", flush=True)
        if heard != expected:
            failures.append(f"{name}: Orca says {heard}, expected {expected}")
    if failures:
        fail("\n".join(failures))


if __name__ == "__main__":
    try:
        main()
    finally:
        for p in reversed(processes):
            p.terminate()
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                p.kill()
