"""Reads the running program through AT-SPI as a screen reader does, on a fixed
today of 5 March 2024: the three dates at start-up, the dates after a species
step and a typed breeding date with the text-changed events of the earliest
birthing date, every label and relation, and the about box. Started by
screen_reader_test.sh, inside a private D-Bus session, with PROGRAM and
FAKE_TODAY set."""

import datetime
import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

GESTATION_ANGUS = 281  # the second species, the one a Down from the first selects


def fail(message):
    sys.exit(f"FAIL: {message}")


def pump(seconds=0.0):
    """Delivers the events that have arrived, for at least the given time."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def wait_for(what, check, seconds=10):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pump()
        result = check()
        if result:
            return result
        time.sleep(0.05)
    fail(f"timed out waiting for {what}")


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        if child.getRoleName() != "list":  # its 55 rows are not what is read here
            yield from descendants(child)


def find(root, role, name):
    for node in descendants(root):
        if node.getRoleName() == role and node.name == name:
            return node
    fail(f"no {role} named {name!r}")


def text_of(node):
    return node.queryText().getText(0, -1)


def related(node, relation):
    names = []
    for r in node.getRelationSet():
        if r.getRelationType() == relation:
            names += [r.getTarget(i).name for i in range(r.getNTargets())]
    return names


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def mdy(date):
    return date.strftime("%m/%d/%Y")


def main():
    errors = tempfile.TemporaryFile(mode="w+")
    program = subprocess.Popen(["faketime", "-f", os.environ["FAKE_TODAY"], os.environ["PROGRAM"]], stderr=errors)
    desktop = pyatspi.Registry.getDesktop(0)

    def application():
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "tovanel":
                return app
        return None

    app = wait_for("the program on the accessibility bus", application)
    window = wait_for("the main window", lambda: next(
        (n for n in descendants(app) if n.getRoleName() == "frame" and n.name == "Tovanel - 1.0"), None))
    breeding = find(window, "text", "Breeding date")
    earliest = find(window, "text", "Earliest birthing date")
    latest = find(window, "text", "Latest birthing date")

    # Start-up: today and the first species' range (African Rhinoceros, 420 to 570 days).
    today = datetime.date(2024, 3, 5)
    wait_for("today's dates", lambda: text_of(breeding) == "03/05/2024" and text_of(earliest) == "04/29/2025")
    for field, expected in ((breeding, "03/05/2024"), (earliest, "04/29/2025"), (latest, "09/26/2025")):
        if text_of(field) != expected:
            fail(f"{field.name} reads {text_of(field)!r}, expected {expected!r}")

    events = []
    caret = []
    selections = []
    def on_event(event):
        if event.source.name == "Earliest birthing date" and event.type.startswith("object:text-changed"):
            events.append((event.type, event.detail1, event.any_data))
        elif event.source.name == "Breeding date" and event.type == "object:text-caret-moved":
            caret.append(event.detail1)
        elif event.source.name == "Breeding date" and event.type == "object:text-selection-changed":
            selections.append(event.source.queryText().getSelection(0))
    # Value and property changes as a screen reader listens for them too.
    pyatspi.Registry.registerEventListener(on_event, "object:text-changed", "object:text-caret-moved",
                                           "object:text-selection-changed", "object:value-changed",
                                           "object:property-change")
    pump(1.0)  # the program learns of the new listener

    window_id = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", r"^Tovanel - 1\.0$"],
                               check=True, capture_output=True, text=True).stdout.split()[-1]
    xdotool("windowactivate", "--sync", window_id)
    xdotool("key", "--window", window_id, "Down")
    step = mdy(today + datetime.timedelta(GESTATION_ANGUS))
    wait_for("the second species' dates", lambda: text_of(earliest) == step and text_of(latest) == step)

    # Over the Close button into the breeding date, then a date digit by digit.
    xdotool("key", "--window", window_id, "Tab", "Tab")
    xdotool("type", "--window", window_id, "--delay", "40", "01152005")
    typed = mdy(datetime.date(2005, 1, 15) + datetime.timedelta(GESTATION_ANGUS))
    wait_for("the typed date's range", lambda: text_of(breeding) == "01/15/2005" and text_of(earliest) == typed)
    if text_of(latest) != typed:
        fail(f"latest birthing date reads {text_of(latest)!r}, expected {typed!r}")
    if breeding.queryText().caretOffset != 10:
        fail(f"caret after typing at {breeding.queryText().caretOffset}, expected 10 (behind the year)")
    pump(0.5)
    if not caret or caret[-1] != 10:
        fail(f"caret-moved events {caret}, the last should be 10")
    if not selections:
        fail("no selection-changed event for entering the breeding date with Tab, which selects it all")

    # The events alone, applied to the start-up text, give what the field shows.
    pump(0.5)
    if not any(kind.endswith(":insert") for kind, _, _ in events):
        fail(f"no text-changed insert for the earliest birthing date: {events}")
    heard = "04/29/2025"
    for kind, position, text in events:
        if kind.endswith(":delete"):
            if heard[position:position + len(text)] != text:
                fail(f"delete of {text!r} at {position} from {heard!r}")
            heard = heard[:position] + heard[position + len(text):]
        elif kind.endswith(":insert"):
            heard = heard[:position] + text + heard[position:]
    if heard != typed:
        fail(f"the text-changed events give {heard!r}, the field shows {typed!r}")

    # Every label, and which control each names.
    labels = sorted(n.name for n in descendants(window) if n.getRoleName() == "label")
    expected_labels = sorted(["Copyright © Sollemar, Inc.", "Breeding Date:", "Provided by:", "to", "Birthing Date:"])
    if labels != expected_labels:
        fail(f"labels {labels}, expected {expected_labels}")
    if related(breeding, pyatspi.RELATION_LABELLED_BY) != ["Breeding Date:"]:
        fail(f"breeding date labelled by {related(breeding, pyatspi.RELATION_LABELLED_BY)}")
    birthing = find(window, "panel", "Birthing Date:")
    if related(birthing, pyatspi.RELATION_LABELLED_BY) != ["Birthing Date:"]:
        fail(f"birthing panel labelled by {related(birthing, pyatspi.RELATION_LABELLED_BY)}")
    if related(find(window, "label", "Birthing Date:"), pyatspi.RELATION_LABEL_FOR) != ["Birthing Date:"]:
        fail("the birthing label labels nothing")
    banner = find(window, "image", "Sollemar, Inc.")

    # The about box, opened as the user does, by a double-click on the banner.
    extents = banner.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", str(extents.x + extents.width // 2), str(extents.y + extents.height // 2),
            "click", "--repeat", "2", "--delay", "80", "1")
    about = wait_for("the about box", lambda: next(
        (n for n in descendants(app) if n.getRoleName() == "dialog" and n.name == "About"
         and n.getState().contains(pyatspi.STATE_SHOWING)), None))
    find(about, "panel", "About Tovanel")
    find(about, "image", "Tovanel")
    texts = [n.name for n in descendants(about) if n.getRoleName() == "label"]
    expected_texts = ["Tovanel", "Version 1.0", "Copyright © Sollemar, Inc.", "Please Note:",
                      "Please note that this software is provided as an educational aide and all calculations "
                      "should be double checked for accuracy."]
    if texts != expected_texts:
        fail(f"about box texts {texts}, expected {expected_texts}")
    ok = find(about, "push button", "OK")
    if not ok.getState().contains(pyatspi.STATE_IS_DEFAULT):
        fail("OK is not announced as the default button")
    # On the box's one control, so that it is said however the box was reached.
    if ok.description != "Tovanel, Version 1.0":
        fail(f"OK describes the box as {ok.description!r}")

    xdotool("windowactivate", "--sync", window_id, "key", "alt+F4")
    try:
        code = program.wait(timeout=10)
    except subprocess.TimeoutExpired:
        program.kill()
        fail("the program did not end on Alt+F4")
    if code != 0:
        fail(f"exit code {code}")
    errors.seek(0)
    complaints = [line for line in errors if "accessib" in line]
    if complaints:
        fail(f"the program complained on standard error: {complaints[:3]}")


if __name__ == "__main__":
    main()
