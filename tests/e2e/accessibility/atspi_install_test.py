#!/usr/bin/python3
"""A screen reader's install: the real vexla-setup on a private Xvfb against vendor-sim, seen and
driven only through AT-SPI (pyatspi). Run inside a private D-Bus session (dbus-run-session), whose
bus starts the accessibility bus on demand.

It finds the application, reads the roles and names of the home page's controls, clicks "Install
Now" through the action interface, sees the progress value rise and the finished page appear.
Every wait is bounded by a deadline and woken by AT-SPI events, not by polling.
"""

import argparse
import ctypes
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest
import warnings

import pyatspi
from gi.repository import GLib

BUILD = None
APP_NAME = "vexla-setup"
PR_SET_PDEATHSIG = 1


def die_with_parent():
    # The servers this test starts go down with it, also when it is killed.
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def read_until(fd, marker, timeout_s):
    """Reads fd until `marker` appears or the deadline passes; returns what was read."""
    text = b""
    deadline = GLib.get_monotonic_time() + int(timeout_s * 1e6)
    while marker not in text:
        left = (deadline - GLib.get_monotonic_time()) / 1e6
        if left <= 0:
            break
        ready, _, _ = select.select([fd], [], [], left)
        if not ready:
            break
        chunk = os.read(fd, 4096)
        if not chunk:
            break
        text += chunk
    return text.decode("utf-8", "replace")


class Session:
    """Xvfb, vendor-sim and the installer, all ended by close()."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="lattice-atspi-")
        self.procs = []

    def start_xvfb(self):
        r, w = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "800x600x24", "-nolisten", "tcp"],
            pass_fds=[w], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=die_with_parent)
        os.close(w)
        self.procs.append(xvfb)
        number = read_until(r, b"\n", 20).strip()
        os.close(r)
        if not number:
            raise RuntimeError("Xvfb did not report its display")
        self.display = ":" + number

    def start_vendor_sim(self):
        sim = subprocess.Popen(
            [os.path.join(BUILD, "tools/vendor-sim/vendor-sim"), "--dir", self.dir + "/sim",
             "--print-env", "--package",
             os.path.join(BUILD, "tools/sample-product/sample-product"),
             # Paced so that the bar's rise is there to be seen: unpaced on loopback the whole
             # download can pass between two of the reader's looks.
             "--set", "package-rate=2000000"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
        self.procs.append(sim)
        text = read_until(sim.stdout.fileno(), b"# ready\n", 20)
        if "# ready" not in text:
            raise RuntimeError("vendor-sim did not start: " + text)
        self.sim_env = {}
        for line in text.splitlines():
            if line.startswith("export VEXLA_") and "=" in line:
                key, value = line[len("export "):].split("=", 1)
                self.sim_env[key] = value

    def launch_installer(self):
        env = dict(os.environ)  # keeps DBUS_SESSION_BUS_ADDRESS of the private session
        env.update(self.sim_env)
        for name in ("prefix", "runtime"):
            os.makedirs(os.path.join(self.dir, name), mode=0o700, exist_ok=True)
        env.update({
            "DISPLAY": self.display,
            "LATTICE_BACKEND": "x11",
            "VEXLA_PREFIX": os.path.join(self.dir, "prefix"),
            "XDG_RUNTIME_DIR": os.path.join(self.dir, "runtime"),
            "LANG": "en_US.UTF-8",
            "LC_ALL": "en_US.UTF-8",
        })
        with open(os.path.join(self.dir, "app.out"), "wb") as log:
            app = subprocess.Popen([os.path.join(BUILD, "app/vexla-setup")], env=env,
                                   stdout=log, stderr=subprocess.STDOUT,
                                   preexec_fn=die_with_parent)
        self.procs.append(app)
        self.app = app

    def output(self):
        with open(os.path.join(self.dir, "app.out"), errors="replace") as log:
            return log.read()

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(10)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def wait_for(predicate, event_types, timeout_s):
    """Runs the AT-SPI loop until predicate() answers something true, checking it once now and
    again after each of the given events; None when the deadline passes first."""
    result = [predicate()]
    if result[0]:
        return result[0]
    registry = pyatspi.Registry

    def on_event(_event):
        if result[0]:
            return
        value = predicate()
        if value:
            result[0] = value
            registry.stop()

    def on_deadline():
        registry.stop()
        return False

    registry.registerEventListener(on_event, *event_types)
    deadline = GLib.timeout_add(int(timeout_s * 1000), on_deadline)
    registry.start()
    if result[0]:
        GLib.source_remove(deadline)
    registry.deregisterEventListener(on_event, *event_types)
    return result[0]


def find_app():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == APP_NAME:
            return app
    return None


def children(acc):
    acc.clearCache()
    return [acc.getChildAtIndex(i) for i in range(acc.childCount)]


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def describe(acc):
    return (acc.getRoleName(), acc.name)


class AtspiInstallTest(unittest.TestCase):
    def setUp(self):
        # pyatspi still calls the older names of libatspi's interface getters.
        warnings.filterwarnings("ignore", category=DeprecationWarning)
        self.session = Session()
        self.addCleanup(self.session.close)
        self.session.start_xvfb()
        self.session.start_vendor_sim()
        self.session.launch_installer()

    def frame(self):
        app = find_app()
        if app is None:
            return None
        frames = [c for c in children(app) if c.getRole() == pyatspi.ROLE_FRAME]
        return frames[0] if frames else None

    def shown_controls(self):
        frame = self.frame()
        if frame is None:
            return []
        return [c for c in children(frame) if showing(c)]

    def control(self, role, name):
        for c in self.shown_controls():
            if c.getRole() == role and c.name == name:
                return c
        return None

    def test_install_through_the_accessibility_interface(self):
        home = wait_for(
            lambda: self.control(pyatspi.ROLE_PUSH_BUTTON, "Install Now") and self.shown_controls(),
            ["object:children-changed", "object:state-changed:showing",
             "object:property-change:accessible-name"], 30)
        self.assertTrue(home, "the home page never showed an \"Install Now\" button; installer "
                        "output: " + self.session.output())

        app = find_app()
        self.assertEqual(pyatspi.ROLE_APPLICATION, app.getRole())
        self.assertEqual("Lattice", app.toolkitName)
        self.assertEqual([
            ("push button", "Close"),
            ("label", "Vexla for iOS"),
            ("push button", "Install Now"),
            ("check box", "I have read and agree"),
            ("link", "<User License Agreement>"),
            ("label", "Install to:"),
            ("text", "C:\\Program Files (x86)\\mervox\\Vexla for iOS"),
            ("push button", "Alter"),
        ], [describe(c) for c in home])

        states = {c.name: c.getState() for c in home}
        self.assertTrue(states["I have read and agree"].contains(pyatspi.STATE_CHECKED))
        self.assertTrue(states["Install Now"].contains(pyatspi.STATE_ENABLED))
        self.assertTrue(states["Install Now"].contains(pyatspi.STATE_FOCUSABLE))
        text = states["C:\\Program Files (x86)\\mervox\\Vexla for iOS"]
        self.assertTrue(text.contains(pyatspi.STATE_READ_ONLY))
        self.assertFalse(text.contains(pyatspi.STATE_EDITABLE))
        # The other pages are there, hidden.
        hidden = [describe(c) for c in children(self.frame()) if not showing(c)]
        self.assertIn(("push button", "Run now"), hidden)
        self.assertIn(("progress bar", ""), hidden)

        install = self.control(pyatspi.ROLE_PUSH_BUTTON, "Install Now")
        action = install.queryAction()
        self.assertEqual(1, action.nActions)
        self.assertEqual("click", action.getName(0))

        values = []

        def progress_then_finished():
            frame = self.frame()
            if frame is None:
                return None
            for c in children(frame):
                if c.getRole() == pyatspi.ROLE_PROGRESS_BAR:
                    value = c.queryValue().currentValue
                    if not values or values[-1] != value:
                        values.append(value)
            return self.control(pyatspi.ROLE_PUSH_BUTTON, "Run now")

        self.assertTrue(action.doAction(0))
        run_now = wait_for(progress_then_finished,
                           ["object:property-change:accessible-value",
                            "object:state-changed:showing"], 60)
        self.assertTrue(run_now, "the finished page never appeared; progress values seen: %r"
                        % values)
        self.assertTrue(any(v > 0 for v in values),
                        "the progress value never rose: %r" % values)
        finished = [describe(c) for c in self.shown_controls()]
        self.assertIn(("label", "Installation Complete"), finished)
        self.assertNotIn(("push button", "Install Now"), finished)


def main():
    global BUILD
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    args, rest = parser.parse_known_args()
    BUILD = os.path.abspath(args.build)
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        print("needs a private D-Bus session: run under dbus-run-session", file=sys.stderr)
        return 2
    result = unittest.main(argv=[sys.argv[0]] + rest, exit=False).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
