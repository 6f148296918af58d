"""What players do with real copies: get a game going, make moves by clicks,
and check after each that every copy holds the same board."""

import time

from rig import Failure, legal_moves, wait_for

NEW_GAME_WINDOW = "New multiplayer game"
# A move crosses loopback in milliseconds; the rest is the turning discs and a
# busy machine running several copies at once.
MOVE_TIMEOUT = 15


def start_game(rig, host_name="Anna", guest_name="Bert"):
    """A host and a joining copy, both ready, and the host starts the game."""
    host = rig.host(host_name)
    guest = rig.join(guest_name)
    wait_for(lambda: guest.window_titled(NEW_GAME_WINDOW), 30, f"{guest_name}'s new-game window")
    facing = f"new-game window: {host_name} and {guest_name}"
    wait_for(lambda: host.logged(facing) and guest.logged(facing), 30,
             "both new-game windows to name both players")
    # Each ticks its own "Ready?" box, the first box it may change.
    guest.keys(NEW_GAME_WINDOW, "space")
    host.keys(NEW_GAME_WINDOW, "space")
    # The host's "Start game" is enabled once the other's ready flag is in.
    for _ in range(20):
        if host.window_titled(NEW_GAME_WINDOW):
            host.keys(NEW_GAME_WINDOW, "alt+s")
        try:
            wait_for(lambda: host.colour() and guest.colour(), 1.0, "the game to start")
            break
        except Failure:
            continue
    wait_for(lambda: host.colour() and guest.colour(), 5, "both copies to start the game")
    if host.colour() == guest.colour():
        raise Failure(f"both copies play {host.colour()}")
    return host, guest


def same_board(copies, what):
    """Every copy's last logged board, which must be the same in all."""
    positions = {c.name: c.last_position() for c in copies}
    digests = {name: p.digest if p else None for name, p in positions.items()}
    if len(set(digests.values())) != 1:
        raise Failure(f"{what}: the copies hold different boards: " + ", ".join(
            f"{name} {p.board + ' ' + p.side if p else None} ({digests[name]})"
            for name, p in positions.items()))
    return next(iter(positions.values()))


def discs(board):
    return 64 - board.count("-")


def play_move(players, watchers, rng):
    """The side to move plays a legal move by a click in its own window; waits
    until every watching copy has it. Returns the square, or None when the game
    is over."""
    position = same_board(watchers, "before a move")
    moves = legal_moves(position.board, position.side)
    if not moves:
        return None
    mover = next((p for p in players if p.colour() == position.side), None)
    if mover is None:
        raise Failure(f"no player plays {position.side}")
    square = rng.choice(moves)
    number = discs(position.board) + 1 - 4

    def arrived(copy):
        last = copy.last_position()
        return last is not None and last.kind == "move" and last.number == number

    # The window drops a click while it still turns the opponent's discs, as
    # a player sees; clicking again on the same square is harmless (occupied,
    # or no longer this player's turn).
    for _ in range(12):
        mover.click_square(square)
        try:
            wait_for(lambda: arrived(mover), 0.5, f"{mover.name} to play {square}")
            break
        except Failure:
            continue
    wait_for(lambda: all(arrived(c) for c in watchers), MOVE_TIMEOUT,
             f"move {number} ({square}) in every copy")
    last = same_board(watchers, f"after move {number} ({square})")
    if last.square != square:
        raise Failure(f"move {number}: {square} clicked, {last.square} played")
    return square


def play_to_end(players, watchers, rng, limit=None):
    """Moves until the game is over (or limit moves); every copy must say so."""
    played = 0
    while limit is None or played < limit:
        if play_move(players, watchers, rng) is None:
            break
        played += 1
    if limit is None:
        wait_for(lambda: all(c.events()[-1].kind == "game over" for c in watchers), MOVE_TIMEOUT,
                 "every copy to end the game")
    return played


def settle(copies, quiet=1.5, timeout=15):
    """Waits until no copy has logged anything for `quiet` seconds."""
    end = time.monotonic() + timeout
    sizes = None
    still_since = time.monotonic()
    while time.monotonic() < end:
        now = [len(c.lines()) for c in copies]
        if now != sizes:
            sizes, still_since = now, time.monotonic()
        elif time.monotonic() - still_since >= quiet:
            return
        time.sleep(0.05)
    raise Failure("the copies kept logging")
