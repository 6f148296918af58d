"""Real copies of the game on one virtual display, driven as a user drives them.

Each copy is started by the lobby tool with a home of its own, plays through
X input events only (clicks on board squares, keys) and is watched through
what it shows (its windows) and what it logs (discora.game, discora.net).
Every wait has a time-out; nothing stays running after the rig closes.
"""

import os
import random
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import time

# The main window's client area has a fixed size; the menu bar above it is
# whatever the font makes it, so the board is found from the window's bottom.
CLIENT_HEIGHT = 505
MAIN_WIDTH = 421
BOARD_LEFT = 11
BOARD_TOP_IN_CLIENT = 68
SQUARE = 50

MOVE_LINE = re.compile(
    r"discora\.game: move (\d+) (Black|White) \((.*)\) ([A-H][1-8]) "
    r"board ([-XO]{64}) ([XO]) digest ([0-9a-f]{16})$")
POSITION_LINE = re.compile(
    r"discora\.game: (new game, (?:playing (Black|White)|watching)|position received|game loaded) "
    r"board ([-XO]{64}) ([XO]) digest ([0-9a-f]{16})$")
OVER_LINE = re.compile(r"discora\.game: game over: Black (\d+), White (\d+)$")


class Failure(Exception):
    pass


def need_tools(*tools):
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        raise Failure("missing tools: " + ", ".join(missing) +
                      " (tools/install-deps.sh installs them)")


def wait_for(condition, timeout, what, step=0.03):
    """Polls condition until it returns something true; fails after timeout."""
    end = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > end:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(step)


def digest(board, side):
    """The game's board digest: 64-bit FNV-1a of the position text."""
    value = 0xcbf29ce484222325
    for byte in (board + " " + side).encode():
        value = ((value ^ byte) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return f"{value:016x}"


def legal_moves(board, side):
    """Squares ("D3") the side to move may play on a board in reading order."""
    own, other = ("X", "O") if side == "X" else ("O", "X")
    moves = []
    for y in range(8):
        for x in range(8):
            if board[y * 8 + x] != "-":
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (1, -1), (-1, 1), (-1, -1)):
                cx, cy, seen = x + dx, y + dy, 0
                while 0 <= cx < 8 and 0 <= cy < 8 and board[cy * 8 + cx] == other:
                    cx, cy, seen = cx + dx, cy + dy, seen + 1
                if seen and 0 <= cx < 8 and 0 <= cy < 8 and board[cy * 8 + cx] == own:
                    moves.append("ABCDEFGH"[x] + str(y + 1))
                    break
    return moves


class Event:
    """One line of a copy's discora.game log."""

    def __init__(self, kind, board=None, side=None, digest_text=None, number=0, square=None,
                 colour=None, who=None):
        self.kind = kind
        self.board = board
        self.side = side
        self.digest = digest_text
        self.number = number
        self.square = square
        self.colour = colour
        self.who = who


class Copy:
    def __init__(self, rig, name, pid, log):
        self.rig = rig
        self.name = name
        self.pid = pid
        self.log = log
        self.killed = False

    # What the copy logs.
    def lines(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def events(self):
        found = []
        for line in self.lines():
            m = MOVE_LINE.search(line)
            if m:
                found.append(Event("move", m.group(5), m.group(6), m.group(7),
                                   number=int(m.group(1)), colour=m.group(2), who=m.group(3),
                                   square=m.group(4)))
                continue
            m = POSITION_LINE.search(line)
            if m:
                kind = "new game" if m.group(1).startswith("new game") else m.group(1)
                found.append(Event(kind, m.group(3), m.group(4), m.group(5), colour=m.group(2)))
                continue
            m = OVER_LINE.search(line)
            if m:
                found.append(Event("game over"))
        for e in found:
            if e.board is not None and digest(e.board, e.side) != e.digest:
                raise Failure(f"{self.name} logs digest {e.digest} for a board whose digest is "
                              f"{digest(e.board, e.side)}")
        return found

    def last_position(self):
        """The last board this copy logged, or None."""
        for e in reversed(self.events()):
            if e.board is not None:
                return e
        return None

    def colour(self):
        """The side this copy plays in its current game ("X", "O"), None when watching."""
        for e in reversed(self.events()):
            if e.kind == "new game":
                return {"Black": "X", "White": "O"}.get(e.colour)
        return None

    def logged(self, pattern):
        return any(re.search(pattern, line) for line in self.lines())

    # What the copy shows.
    def windows(self):
        """(window id, title, width, height) of every visible window of this copy."""
        ids = self.rig.xdotool("search", "--onlyvisible", "--pid", str(self.pid), check=False)
        found = []
        for wid in ids.split():
            title = self.rig.xdotool("getwindowname", wid, check=False).strip()
            geometry = self.rig.xdotool("getwindowgeometry", "--shell", wid, check=False)
            size = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
            if "WIDTH" in size:
                found.append((wid, title, int(size["WIDTH"]), int(size["HEIGHT"])))
        return found

    def window_titled(self, title):
        for w in self.windows():
            if w[1] == title:
                return w
        return None

    def main_window(self):
        for w in self.windows():
            if w[2] == MAIN_WIDTH and w[3] > CLIENT_HEIGHT:
                return w
        return None

    # What the user does.
    def click_commands(self, square):
        """The xdotool commands of a click on a square of the board."""
        wid, _, _, height = wait_for(self.main_window, 10, f"{self.name}'s main window")
        x = BOARD_LEFT + SQUARE * "ABCDEFGH".index(square[0]) + SQUARE // 2
        y = height - CLIENT_HEIGHT + BOARD_TOP_IN_CLIENT + SQUARE * (int(square[1]) - 1) + SQUARE // 2
        # Brought to the front first, as a user would: another window of the
        # game may lie over the board.
        return ["windowraise", wid, "mousemove", "--window", wid, str(x), str(y), "click", "1"]

    def click_square(self, square):
        self.rig.xdotool(*self.click_commands(square))

    def keys(self, window_title, *keys):
        """Focuses this copy's window of that title (None: the main window) and presses keys."""
        w = wait_for(lambda: self.main_window() if window_title is None else
                     self.window_titled(window_title), 10,
                     f"{self.name}'s window {window_title or 'main'}")
        self.rig.xdotool("windowraise", w[0], "windowfocus", "--sync", w[0], "key",
                         "--clearmodifiers", *keys)

    def type_line(self, window_title, text):
        w = wait_for(lambda: self.window_titled(window_title), 10,
                     f"{self.name}'s window {window_title}")
        self.rig.xdotool("windowraise", w[0], "windowfocus", "--sync", w[0], "type", "--delay",
                         "5", text)
        self.rig.xdotool("key", "Return")

    def kill(self):
        os.kill(self.pid, signal.SIGKILL)
        self.killed = True

    def freeze(self):
        """Stops the copy dead: it neither reads nor writes nor closes anything."""
        os.kill(self.pid, signal.SIGSTOP)


class Rig:
    """A virtual display, ports on loopback, and the copies started on them."""

    def __init__(self, lobby, artifacts=None, extra_env=None):
        need_tools("Xvfb", "xdotool")
        self.lobby = lobby
        self.artifacts = artifacts
        self.extra_env = extra_env or {}
        self.home = tempfile.mkdtemp(prefix="discora-netplay-")
        self.copies = []
        self.display = None
        self.xvfb = None
        self.random = random.Random(int(os.environ.get("NETPLAY_SEED", "2001")))
        self.port, self.discovery = self._free_ports()

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp", "-noreset"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            self.close()
            raise Failure("Xvfb did not start")
        self.display = ":" + number
        return self

    def __exit__(self, *exc):
        if exc[0] is not None:
            self.keep_evidence()
        self.close()
        return False

    @staticmethod
    def _free_ports():
        tcp = socket.socket()
        tcp.bind(("127.0.0.1", 0))
        udp = socket.socket(type=socket.SOCK_DGRAM)
        udp.bind(("127.0.0.1", 0))
        ports = tcp.getsockname()[1], udp.getsockname()[1]
        tcp.close()
        udp.close()
        return ports

    def env(self, name):
        home = os.path.join(self.home, name)
        env = {k: v for k, v in os.environ.items() if k not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY")}
        env.update({
            "DISPLAY": self.display,
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "XDG_DATA_HOME": os.path.join(home, "data"),
            "XDG_RUNTIME_DIR": os.path.join(home, "run"),
            "TMPDIR": home,
            "ALSOFT_DRIVERS": "null",
            "LANG": "C.UTF-8",
            "LANGUAGE": "",
            "LC_ALL": "C.UTF-8",
            "QT_LOGGING_RULES": "discora.net.info=true;discora.game.info=true",
            "DISCORA_PORT": str(self.port),
            "DISCORA_DISCOVERY_PORT": str(self.discovery),
            "DISCORA_DISCOVERY_TARGETS": f"127.0.0.1:{self.discovery}",
        })
        env.update(self.extra_env)
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        return env

    def xdotool(self, *args, check=True):
        run = subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": self.display},
                             capture_output=True, text=True, timeout=20)
        if check and run.returncode != 0:
            raise Failure(f"xdotool {' '.join(args)}: {run.stderr.strip()}")
        return run.stdout

    def start(self, name, *settings):
        """Starts a copy as a lobby does; settings are the lobby's arguments."""
        log = os.path.join(self.home, name + ".log")
        run = subprocess.run([self.lobby, "start", "--output", log, "--player-name", name,
                              *settings], env=self.env(name), capture_output=True, text=True,
                             timeout=20)
        if run.returncode != 0 or not run.stdout.strip().isdigit():
            raise Failure(f"discora-lobby start for {name}: {run.stdout}{run.stderr}")
        copy = Copy(self, name, int(run.stdout.strip()), log)
        self.copies.append(copy)
        return copy

    def host(self, name="Anna", session="Friday", max_players=4):
        copy = self.start(name, "--lobby-create", "--session-name", session, "--max-players",
                          str(max_players))
        wait_for(lambda: copy.window_titled("New multiplayer game"), 30,
                 f"{name}'s new-game window")
        return copy

    def join(self, name):
        return self.start(name, "--lobby-join", f"127.0.0.1:{self.port}")

    def screenshot(self, name):
        if not self.artifacts or not shutil.which("xwd"):
            return
        os.makedirs(self.artifacts, exist_ok=True)
        subprocess.run(["xwd", "-root", "-silent", "-display", self.display, "-out",
                        os.path.join(self.artifacts, name + ".xwd")], timeout=20, check=False)

    def keep_evidence(self):
        """On a failure: the logs and a picture of the screen, where the test keeps artifacts."""
        if not self.artifacts:
            for copy in self.copies:
                print(f"---- log of {copy.name}")
                print("\n".join(copy.lines()[-60:]))
            return
        os.makedirs(self.artifacts, exist_ok=True)
        self.screenshot("failure")
        for copy in self.copies:
            if os.path.exists(copy.log):
                shutil.copy(copy.log, self.artifacts)
            print(f"---- log of {copy.name} (last lines; all in {self.artifacts})")
            print("\n".join(copy.lines()[-30:]))

    def close(self):
        for copy in self.copies:
            if not copy.killed:
                try:
                    os.kill(copy.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                copy.killed = True
        if self.xvfb is not None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(10)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()
            self.xvfb = None
        shutil.rmtree(self.home, ignore_errors=True)
