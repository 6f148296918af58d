#!/usr/bin/env python3
"""How long a move takes from a click in one copy's window to the other copy.

    Latency.py DISCORA-LOBBY [MOVES]

Two real copies on one virtual display, joined over loopback through the
lobby tool, play MOVES moves (default 50; a finished game is followed by a new
one). For each move it prints the time from the click (just before xdotool
sends it) to the moment the other copy plays the move (its discora.game line;
the disc is drawn right after), and at the end the median and the worst. The
times come from the copies' own log stamps (milliseconds, wall clock). Each
player waits a moment before clicking, so no window is still turning discs.
A figure, not a test: nothing fails on a slow machine.
"""

import re
import statistics
import sys
import time
from datetime import datetime

from game import MOVE_TIMEOUT, same_board, settle, start_game
from rig import Failure, Rig, legal_moves, wait_for

STAMP = re.compile(r"^(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}) ")
PATTERN = "%{time yyyy-MM-dd hh:mm:ss.zzz} %{if-category}%{category}: %{endif}%{message}"


def stamp_of_move(copy, number):
    """Wall-clock seconds of the copy's log line for move `number` of its current game."""
    lines = copy.lines()
    for line in reversed(lines):
        if "discora.game: new game" in line:
            return None
        if f"discora.game: move {number} " in line:
            m = STAMP.match(line)
            return datetime.strptime(m.group(1), "%Y-%m-%d %H:%M:%S.%f").timestamp()
    return None


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    wanted = int(argv[2]) if len(argv) > 2 else 50
    samples = []
    crossing = []
    try:
        with Rig(argv[1], extra_env={"QT_MESSAGE_PATTERN": PATTERN}) as rig:
            host, guest = start_game(rig)
            players = [host, guest]
            while len(samples) < wanted:
                settle(players, quiet=0.6)
                position = same_board(players, "before a move")
                moves = legal_moves(position.board, position.side)
                if not moves:
                    host.keys(None, "F2")
                    wait_for(lambda: host.last_position().kind == "new game", 10, "a new game")
                    continue
                mover = host if host.colour() == position.side else guest
                other = guest if mover is host else host
                number = 64 - position.board.count("-") + 1 - 4
                commands = mover.click_commands(rig.random.choice(moves))
                # A click the window dropped (still turning discs) is sent again
                # and timed from the click that counted.
                for _ in range(12):
                    clicked = time.time()
                    rig.xdotool(*commands)
                    try:
                        played = wait_for(lambda: stamp_of_move(mover, number), 0.5,
                                          f"move {number} at {mover.name}")
                        break
                    except Failure:
                        continue
                seen = wait_for(lambda: stamp_of_move(other, number), MOVE_TIMEOUT,
                                f"move {number} at {other.name}")
                samples.append((seen - clicked) * 1000)
                crossing.append((seen - played) * 1000)
                print(f"move {number:2} {mover.name} -> {other.name}: click to other "
                      f"{samples[-1]:6.1f} ms, played to other {crossing[-1]:6.1f} ms")
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    print(f"{len(samples)} moves; from the click to the other copy: median "
          f"{statistics.median(samples):.1f} ms, worst {max(samples):.1f} ms; from the mover "
          f"playing it to the other copy: median {statistics.median(crossing):.1f} ms, worst "
          f"{max(crossing):.1f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
