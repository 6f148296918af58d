"""Drives a running discora through AT-SPI, as a screen reader would: finds
the program, its menu items and its board, reads the board cell by cell and
plays through a cell's action. Every wait has a time-out."""

import re
import time

import pyatspi

SQUARE = re.compile(r"^[A-H][1-8]$")


def wait_for(condition, timeout, step=0.05):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(step)
    return None


def find_application(name, timeout=20):
    def look():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        return None
    app = wait_for(look, timeout, 0.2)
    if app is None:
        raise RuntimeError(f"no application '{name}' on the accessibility bus")
    return app


def find(node, predicate, depth=0, limit=12):
    if node is None or depth > limit:
        return None
    if predicate(node):
        return node
    for i in range(node.childCount):
        found = find(node.getChildAtIndex(i), predicate, depth + 1, limit)
        if found is not None:
            return found
    return None


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            return action.doAction(i)
    raise RuntimeError(f"'{node.name}' has no Press action")


def menu_item(app, text):
    """The first menu item whose name, without its key, is `text`."""
    item = find(app, lambda o: o.getRoleName() == "menu item"
                and o.name.split("\t")[0] == text)
    if item is None:
        raise RuntimeError(f"no menu item '{text}'")
    return item


def named(app, prefix):
    node = find(app, lambda o: o.name.startswith(prefix))
    return node.name if node is not None else None


class Board:
    """The board as its accessible table tells it."""

    def __init__(self, app):
        self.table_node = find(app, lambda o: o.getRoleName() == "table")
        if self.table_node is None:
            raise RuntimeError("no board table")
        self.table = self.table_node.queryTable()

    def cell(self, square):
        column = ord(square[0]) - ord("A")
        row = int(square[1]) - 1
        return self.table.getAccessibleAt(row, column)

    def read(self):
        """{square: (disc, marks)} for the 64 squares, disc 'B', 'W' or '-'."""
        cells = {}
        for row in range(self.table.nRows):
            for column in range(self.table.nColumns):
                cell = self.table.getAccessibleAt(row, column)
                if not SQUARE.match(cell.name):
                    raise RuntimeError(f"cell ({row}, {column}) is named '{cell.name}'")
                words = [w.strip() for w in cell.description.split(",")]
                disc = {"black": "B", "white": "W", "empty": "-"}.get(words[0])
                if disc is None:
                    raise RuntimeError(f"{cell.name} tells '{cell.description}'")
                cells[cell.name] = (disc, set(words[1:]))
        return cells

    def play(self, square):
        press(self.cell(square))


# The rules, to check what the board tells against.
DIRECTIONS = [(dx, dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1) if dx or dy]


def flips(discs, square, colour):
    if discs.get(square, "-") != "-":
        return []
    other = "W" if colour == "B" else "B"
    x, y = ord(square[0]) - ord("A"), int(square[1]) - 1
    turned = []
    for dx, dy in DIRECTIONS:
        line = []
        cx, cy = x + dx, y + dy
        while 0 <= cx < 8 and 0 <= cy < 8:
            name = f"{chr(ord('A') + cx)}{cy + 1}"
            if discs[name] == other:
                line.append(name)
            elif discs[name] == colour:
                turned += line
                break
            else:
                break
            cx, cy = cx + dx, cy + dy
    return turned


def legal_moves(discs, colour):
    return {s for s in discs if flips(discs, s, colour)}


def apply(discs, square, colour):
    after = dict(discs)
    for name in flips(discs, square, colour) + [square]:
        after[name] = colour
    return after
