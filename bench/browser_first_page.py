#!/usr/bin/env python3
"""How soon the first page of a web app shows: Mavu against the engine's own browser in one run.

Under Xvfb with openbox (1440x900), a web app whose page is served on 127.0.0.1 is opened three
ways, each several times, alternating:

  mavu first   Mavu runs with a collection holding the web app; the app is selected and Return
               pressed: from the key press to the page's colour on screen (the first browser of
               the process, so the web engine loads then).
  mavu next    the same browser closed and the app opened again in the same process.
  chromium     `chromium --app=<page>`: from the start of the process to the page's colour on
               screen (also with --disable-gpu).

Both keep their home from run to run: a first start of each, not counted, makes its profile.

The page is one flat colour that nothing else on screen has; the screen is read through Xlib
every few milliseconds. Prints the median and every figure in milliseconds.

usage: bench/browser_first_page.py [--runs N] [--mavu build/mavu] [--chromium chromium]
       [--cpus 0,1]   (runs everything on these processors, as taskset would)  [--keep]
Needs Xvfb, openbox, xdotool, dbus-daemon and Debian's chromium (apt-get install chromium); the script
names what is missing. Chromium is needed for the comparison only, not to build or test Mavu.
"""
import argparse
import ctypes
import http.server
import os
import shutil
import signal
import socketserver
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import uuid

PAGE_RGB = (0x11, 0xBB, 0x66)
PAGE = (b"<!DOCTYPE html><html><head><meta charset=utf-8><title>First Page</title>"
        b"<style>html,body{margin:0;height:100%;background:#11bb66}</style></head><body></body></html>")
SCREEN = (1440, 900)
TIMEOUT = 30.0

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def write_collection(path, address):
    """A collection (docs/collection-formats.md) whose one category holds one web app."""
    db = sqlite3.connect(path)
    db.execute("PRAGMA application_id = %d" % 0x4D415655)
    db.execute("PRAGMA user_version = 1")
    for statement in (
        'CREATE TABLE "metadata" ("key" TEXT PRIMARY KEY NOT NULL, "value" TEXT NOT NULL) WITHOUT ROWID',
        'CREATE TABLE "App" ("pk" INTEGER PRIMARY KEY, "agent" INTEGER, "available" INTEGER, "color" TEXT, '
        '"datecreated" INTEGER, "datemodified" INTEGER, "download" TEXT, "frame" TEXT, "isolate" INTEGER, '
        '"launch" INTEGER, "licence" TEXT, "note" TEXT, "path" TEXT, "rating" INTEGER, "support" TEXT, '
        '"title" TEXT, "website" TEXT)',
        'CREATE TABLE "App_icon" ("pk" INTEGER PRIMARY KEY, "value" BLOB NOT NULL)',
        'CREATE TABLE "Category" ("pk" INTEGER PRIMARY KEY, "name" TEXT, "special" INTEGER)',
        'CREATE TABLE "Category_icon" ("pk" INTEGER PRIMARY KEY, "value" BLOB NOT NULL)',
        'CREATE TABLE "Tag" ("pk" INTEGER PRIMARY KEY, "color" INTEGER, "name" TEXT)',
        'CREATE TABLE "App_tags" ("owner" INTEGER NOT NULL, "member" INTEGER NOT NULL, "position" INTEGER NOT NULL, '
        'PRIMARY KEY ("owner", "member")) WITHOUT ROWID',
        'CREATE INDEX "App_tags_member" ON "App_tags" ("member")',
        'CREATE TABLE "Category_apps" ("owner" INTEGER NOT NULL, "member" INTEGER NOT NULL, '
        '"position" INTEGER NOT NULL, PRIMARY KEY ("owner", "member")) WITHOUT ROWID',
        'CREATE INDEX "Category_apps_member" ON "Category_apps" ("member")'):
        db.execute(statement)
    now = int(time.time() * 1000)
    db.executemany('INSERT INTO "metadata" VALUES (?,?)', [
        ("format", "mavu-collection"), ("version", "1"), ("uuid", str(uuid.uuid4())), ("last.App", "1"),
        ("last.Category", "2"), ("last.Tag", "0")])
    db.execute('INSERT INTO "App" VALUES (1,NULL,1,NULL,?,?,NULL,NULL,0,0,NULL,NULL,?,0,NULL,?,NULL)',
               (now, now, address, "First Page"))
    db.executemany('INSERT INTO "Category" VALUES (?,?,?)', [(1, "Web Apps", 0), (2, "RunningApps", 1)])
    db.execute('INSERT INTO "Category_apps" VALUES (1,1,0)')
    db.commit()
    db.close()


# --- the screen, read through Xlib

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class Screen:
    def __init__(self, display):
        self.x = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError("cannot open display " + display)
        self.root = self.x.XDefaultRootWindow(self.display)

    def shows_page(self):
        """True when a sizeable patch of the page's colour is on screen (a grid of points)."""
        image = self.x.XGetImage(self.display, self.root, 0, 0, SCREEN[0], SCREEN[1], 0xFFFFFFFF, 2)
        if not image:
            return False
        try:
            img = image.contents
            stride = img.bytes_per_line
            data = ctypes.cast(img.data, ctypes.POINTER(ctypes.c_ubyte * (stride * img.height))).contents
            hits = 0
            for y in range(20, img.height, 40):
                row = y * stride
                for x in range(20, img.width, 40):
                    i = row + x * 4
                    if (data[i + 2], data[i + 1], data[i]) == PAGE_RGB:
                        hits += 1
                        if hits >= 12:
                            return True
            return False
        finally:
            self.x.XFree(image.contents.data)
            self.x.XFree(image)

    def wait_for_page(self, since):
        while time.monotonic() - since < TIMEOUT:
            if self.shows_page():
                return time.monotonic() - since
            time.sleep(0.004)
        return None

    def wait_until_gone(self):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline and self.shows_page():
            time.sleep(0.02)


# --- the page server

class PageHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(PAGE)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(PAGE)

    def log_message(self, *args):
        pass


def serve_page():
    server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), PageHandler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d/app.html" % server.server_address[1]


# --- the desktop

def start_desktop(home):
    """An X server, a window manager and a session bus, as a desktop session has."""
    display = ":%d" % (400 + os.getpid() % 200)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    env = dict(os.environ, DISPLAY=display, HOME=home)
    wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"], env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
    time.sleep(0.5)
    return display, [bus, wm, xvfb]


def fresh_home(base, name):
    home = os.path.join(base, name)
    shutil.rmtree(home, ignore_errors=True)
    for sub in (".config", ".local/share", ".local/state", ".cache", "runtime"):
        os.makedirs(os.path.join(home, sub), exist_ok=True)
    os.chmod(os.path.join(home, "runtime"), 0o700)
    return home


def user_env(display, home):
    env = dict(os.environ, DISPLAY=display, HOME=home, XDG_CONFIG_HOME=home + "/.config",
               XDG_DATA_HOME=home + "/.local/share", XDG_STATE_HOME=home + "/.local/state",
               XDG_CACHE_HOME=home + "/.cache", XDG_RUNTIME_DIR=home + "/runtime", LANG="en_US.UTF-8",
               QT_QPA_PLATFORM="xcb")
    if os.geteuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    for name in ("QTWEBENGINE_CHROMIUM_FLAGS", "QT_QUICK_BACKEND", "QSG_RHI_BACKEND", "LIBGL_ALWAYS_SOFTWARE"):
        env.pop(name, None)
    return env


def xdotool(display, *args):
    return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display), stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, text=True).stdout.strip()


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def wait_for_window(display, name, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = xdotool(display, "search", "--onlyvisible", "--name", name)
        if found:
            return found.split()[-1]
        time.sleep(0.05)
    return None


# --- the runs

def run_mavu(mavu, display, screen, base, page, cpus):
    """One Mavu process: the first and the next browser of the web app, in seconds."""
    home = kept_home(base, "mavu")
    collection = os.path.join(home, "Web Apps.mavulibrary")
    if not os.path.exists(collection):
        write_collection(collection, page)
    command = ([ "taskset", "-c", cpus] if cpus else []) + [mavu, collection]
    log = open(os.path.join(base, "mavu.log"), "ab")
    app = subprocess.Popen(command, env=user_env(display, home), stdout=log, stderr=log)
    figures = []
    try:
        window = wait_for_window(display, "Web Apps")
        if not window:
            raise RuntimeError("no collection window (see %s)" % os.path.join(base, "mavu.log"))
        time.sleep(1.5)  # the collection settles, as it would before a person presses a key
        for _ in range(2):
            window = wait_for_window(display, "Web Apps")
            xdotool(display, "windowactivate", "--sync", window)
            time.sleep(0.3)
            xdotool(display, "key", "Right")  # selects the web app
            time.sleep(0.3)
            screen.wait_until_gone()
            start = time.monotonic()
            xdotool(display, "key", "Return")
            figures.append(screen.wait_for_page(start))
            time.sleep(0.5)
            browser = wait_for_window(display, "First Page", 5)
            if browser:
                xdotool(display, "windowactivate", "--sync", browser)
                xdotool(display, "key", "ctrl+w")
            time.sleep(1.5)
    finally:
        stop(app)
        log.close()
    return figures


def kept_home(base, name):
    """A home kept from run to run: its web profile exists already, as it does for a person."""
    home = os.path.join(base, name)
    if not os.path.isdir(home):
        fresh_home(base, name)
    return home


def run_chromium(chromium, display, screen, base, page, cpus, extra):
    home = kept_home(base, "chromium" + "".join(extra))
    command = ([ "taskset", "-c", cpus] if cpus else []) + [
        chromium, "--app=" + page, "--user-data-dir=" + os.path.join(home, "profile"), "--no-first-run",
        "--no-default-browser-check", "--disable-default-apps", "--password-store=basic",
        "--window-size=1024,700", "--window-position=200,100"] + extra
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    screen.wait_until_gone()
    start = time.monotonic()
    process = subprocess.Popen(command, env=user_env(display, home), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        return screen.wait_for_page(start)
    finally:
        stop(process)
        time.sleep(0.5)


def median_ms(values):
    got = [v for v in values if v is not None]
    return ("%6.0f" % (statistics.median(got) * 1000)) if got else "     -"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--mavu", default=os.path.join(ROOT, "build", "mavu"))
    parser.add_argument("--chromium", default="chromium")
    parser.add_argument("--cpus", default="")
    parser.add_argument("--keep", action="store_true", help="keeps the run's folder with Mavu's log")
    options = parser.parse_args()

    missing = [tool for tool in ("Xvfb", "openbox", "xdotool", "dbus-daemon") if not shutil.which(tool)]
    if not shutil.which(options.chromium):
        missing.append(options.chromium + " (Debian: apt-get install chromium)")
    if options.cpus and not shutil.which("taskset"):
        missing.append("taskset")
    if not os.access(options.mavu, os.X_OK):
        missing.append(options.mavu + " (build first)")
    if missing:
        sys.exit("browser_first_page: missing " + ", ".join(missing))

    base = tempfile.mkdtemp(prefix="mavu-first-page.")
    server, page = serve_page()
    display, desktop = start_desktop(base)
    screen = Screen(display)
    results = {"mavu first": [], "mavu next": [], "chromium --app": [], "chromium --app --disable-gpu": []}
    try:
        # The profiles are made by a first start that is not counted.
        for extra in ([], ["--disable-gpu"]):
            run_chromium(options.chromium, display, screen, base, page, options.cpus, extra)
        made = run_mavu(options.mavu, display, screen, base, page, options.cpus)
        print("mavu with its profile made in the run (not counted): first %s, next %s"
              % tuple("-" if v is None else "%.0f" % (v * 1000) for v in made), flush=True)
        for run in range(options.runs):
            first, following = run_mavu(options.mavu, display, screen, base, page, options.cpus)
            results["mavu first"].append(first)
            results["mavu next"].append(following)
            results["chromium --app"].append(run_chromium(options.chromium, display, screen, base, page,
                                                          options.cpus, []))
            results["chromium --app --disable-gpu"].append(
                run_chromium(options.chromium, display, screen, base, page, options.cpus, ["--disable-gpu"]))
            print("run %d: %s" % (run + 1, ", ".join("%s %s" % (name, "-" if v[-1] is None else "%.0f" % (v[-1] * 1000))
                                                   for name, v in results.items())), flush=True)
    finally:
        for process in desktop:
            stop(process)
        server.shutdown()
    print("\nfirst page of a web app, ms (median of %d)%s" % (options.runs,
                                                            ", processors " + options.cpus if options.cpus else ""))
    for name, values in results.items():
        print("  %-30s %s   [%s]" % (name, median_ms(values),
                                     " ".join("-" if v is None else "%.0f" % (v * 1000) for v in values)))
    if options.keep:
        print("logs kept in " + base)
    else:
        shutil.rmtree(base, ignore_errors=True)


if __name__ == "__main__":
    main()
