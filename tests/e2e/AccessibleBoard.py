"""A screen reader's game: the built discora is found through AT-SPI, its
board is read cell by cell and matches the game, and moves are played
through the cells' actions while the announcements tell them."""

import re
import subprocess
import sys

import pyatspi

from atspi_driver import (Board, apply, find, find_application, legal_moves, menu_item,
                          named, press, wait_for)

ANNOUNCED = re.compile(r"^(.+) \((black|white)\) played ([A-H][1-8])\.")


def discs(cells):
    return {square: disc for square, (disc, _) in cells.items()}


def check(condition, message):
    if not condition:
        print(f"FAIL: {message}", flush=True)
        sys.exit(1)


def main():
    app = find_application("discora")
    press(menu_item(app, "1 Beginner"))
    press(menu_item(app, "You"))
    press(menu_item(app, "Black"))
    press(menu_item(app, "New"))
    board = Board(app)
    announcer = find(app, lambda o: o.getRoleName() == "notification")
    check(announcer is not None, "no announcer")

    start = wait_for(lambda: (lambda c: c if c["D4"][0] == "W" else None)(board.read()), 10)
    check(start is not None, "the board does not show a game")
    position = discs(start)
    check(position["D4"] == "W" and position["E4"] == "B" and position["D5"] == "B"
          and position["E5"] == "W" and list(position.values()).count("-") == 60,
          f"not the start position: {position}")

    for turn in range(4):
        cells = board.read()
        position = discs(cells)
        told = {s for s, (_, marks) in cells.items() if "possible move" in marks}
        check(told == legal_moves(position, "B"),
              f"turn {turn}: possible moves told {sorted(told)}, "
              f"legal {sorted(legal_moves(position, 'B'))}")
        black = named(app, "Discs of black: ")
        check(black == f"Discs of black: {list(position.values()).count('B')}",
              f"turn {turn}: the counter reads '{black}'")

        mine = sorted(told)[0]
        board.play(mine)
        after_mine = apply(position, mine, "B")
        # The computer answers within its hand-over time; its move is the one
        # new disc besides ours.
        answered = wait_for(lambda: (lambda c: c if sum(d != "-" for d in discs(c).values())
                                     == sum(d != "-" for d in position.values()) + 2
                                     else None)(board.read()), 15)
        check(answered is not None, f"turn {turn}: no answer to {mine}")
        now = discs(answered)
        reply = [s for s in now if position[s] == "-" and now[s] != "-" and s != mine]
        check(len(reply) == 1, f"turn {turn}: new discs {reply}")
        expected = apply(after_mine, reply[0], "W")
        check(now == expected, f"turn {turn}: the board after {mine} {reply[0]} is {now}")
        check("last move" in answered[reply[0]][1], f"turn {turn}: {reply[0]} is not the last move")
        told_move = wait_for(lambda: ANNOUNCED.match(announcer.name or ""), 5)
        check(told_move is not None and told_move.group(3) == reply[0]
              and told_move.group(2) == "white",
              f"turn {turn}: announced '{announcer.name}', played {reply[0]}")
        print(f"turn {turn}: {mine} {reply[0]} read back and announced", flush=True)

    # The keyboard cursor takes the accessible focus with it.
    subprocess.run(["xdotool", "search", "--sync", "--name", "^Discora 2001$", "windowfocus",
                    "key", "Right"], check=True, timeout=20)

    def focused():
        names = [s for s in board.read()
                 if board.cell(s).getState().contains(pyatspi.STATE_FOCUSED)]
        return names if len(names) == 1 else None
    check(wait_for(focused, 10) is not None, "no square has the focus after an arrow key")
    first = focused()[0]
    subprocess.run(["xdotool", "key", "Down"], check=True, timeout=20)
    moved = wait_for(lambda: (lambda f: f if f and f != [first] else None)(focused()), 10)
    check(moved is not None, f"the focus stayed on {first} after another arrow key")
    print(f"focus follows the cursor: {first} then {moved[0]}", flush=True)

    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
