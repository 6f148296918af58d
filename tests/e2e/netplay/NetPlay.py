#!/usr/bin/env python3
"""Network games between real copies of the game on one virtual display.

    NetPlay.py SCENARIO DISCORA-LOBBY [ARTIFACTS-FOLDER]

Scenarios: whole-game, spectator-chat, kill-guest, kill-host, freeze-guest,
freeze-host, new-in-flight.
Each copy is started through the lobby tool, gets only X input events and is
checked through its windows and its discora.game / discora.net log. On a
failure the logs and a picture of the screen (xwd) go to the artifacts folder.
"""

import sys
import time

from game import NEW_GAME_WINDOW, play_move, play_to_end, same_board, settle, start_game
from rig import Failure, Rig, legal_moves, wait_for

# How long a copy may stay silent before the session gives it up.
SILENCE_LIMIT = 10
KEEP_ALIVE = 2
CHAT_WINDOW = "Discora Chat"
# A player's pause before a move, long enough for the last discs to turn.
THINK_TIME = 1.0
START_BOARD = "-" * 27 + "OX------XO" + "-" * 27


def whole_game(rig):
    """Two copies play a whole game, each move a click in the mover's window."""
    host, guest = start_game(rig)
    played = play_to_end([host, guest], [host, guest], rig.random)
    print(f"whole game: {played} moves, the same board in both copies after each")


def say(copy, text, listeners):
    """A line typed into the chat console reaches every other copy."""
    # F11 opens the console; a window still turning discs drops the key.
    for _ in range(5):
        if copy.window_titled(CHAT_WINDOW):
            break
        copy.keys(None, "F11")
        try:
            wait_for(lambda: copy.window_titled(CHAT_WINDOW), 2, f"{copy.name}'s chat console")
        except Failure:
            continue
    copy.type_line(CHAT_WINDOW, text)
    line = f'chat line arrived: "{copy.name}> {text}"'
    wait_for(lambda: all(c.logged(line) for c in listeners), 10,
             f"{copy.name}'s chat line at {', '.join(c.name for c in listeners)}")


def spectator_chat(rig):
    """A third copy joins a running game as a spectator, sees the position and
    follows to the end; chat lines of each copy reach the two others."""
    host, guest = start_game(rig)
    play_to_end([host, guest], [host, guest], rig.random, limit=12)
    # A copy joining a game in play watches it, from the position it has reached.
    spectator = rig.join("Carl")
    wait_for(lambda: spectator.logged("discora.game: position received"), 30,
             "Carl to receive the position")
    same_board([host, guest, spectator], "when the spectator came in")
    if spectator.colour() is not None:
        raise Failure(f"Carl plays {spectator.colour()} instead of watching")
    copies = [host, guest, spectator]
    say(host, "Hallo from the host", [guest, spectator])
    say(guest, "Moin, says the guest", [host, spectator])
    say(spectator, "The spectator is watching", [host, guest])
    played = play_to_end([host, guest], copies, rig.random)
    print(f"spectator: joined after 12 moves, followed {played} more to the end; chat crossed")


def departure(rig, gone_is_host, freeze=False):
    """kill -9 of one player mid-game: the other tells its user within the
    session's silence limit. A frozen copy (SIGSTOP: a hung program, a machine
    gone from the network) closes nothing; the silence limit alone finds it,
    which the session checks once a second, so the test allows one keep-alive
    period over the limit."""
    host, guest = start_game(rig)
    play_to_end([host, guest], [host, guest], rig.random, limit=4)
    gone, left = (host, guest) if gone_is_host else (guest, host)
    limit = SILENCE_LIMIT + (KEEP_ALIVE if freeze else 0)
    started = time.monotonic()
    if freeze:
        gone.freeze()
    else:
        gone.kill()
    if gone_is_host:
        # The joining copy says so in a box of its own.
        wait_for(lambda: [w for w in left.windows() if w[1] == "Discora 2001"
                          and w != left.main_window()], limit + 5,
                 "the joining copy to tell its user the host is gone")
    else:
        # The host goes back to its new-game window to wait for another player.
        wait_for(lambda: left.window_titled(NEW_GAME_WINDOW), limit + 5,
                 "the host to show the new-game window again")
    elapsed = time.monotonic() - started
    wait_for(lambda: left.logged(rf"discora\.net: \"{gone.name}\" \(id \d+\) left"), 5,
             f"{left.name}'s network log to tell that {gone.name} left")
    how = "frozen" if freeze else "killed"
    if elapsed > limit:
        raise Failure(f"{gone.name} {how}: {left.name} told its user after {elapsed:.1f} s, "
                      f"more than {limit} s")
    print(f"{'host' if gone_is_host else 'guest'} {how}: {left.name} told its user after "
          f"{elapsed:.2f} s")


def new_in_flight(rig, crossings=2, rounds=16):
    """New on the host while the guest's move is on its way: both copies end
    with the same board. A round shows the fault only when the move really
    crossed (the guest played it in the old game) and is legal at the start of
    the new one (the guest's side begins it); rounds go on until two did."""
    host, guest = start_game(rig)
    start_squares = legal_moves(START_BOARD, guest.colour())
    crossed = 0
    for round_number in range(1, rounds + 1):
        # Moves until the guest is to move and may play a square of the start.
        for _ in range(6):
            position = same_board([host, guest], "before the race")
            usable = [m for m in legal_moves(position.board, position.side) if m in start_squares]
            if position.side == guest.colour() and usable:
                break
            play_move([host, guest], [host, guest], rig.random)
        else:
            usable = []
        host_seen = len(host.events())
        guest_seen = len(guest.events())
        # The host presses F2 and at once the guest clicks (after a moment's
        # thought, its window done turning the last discs): the move goes out
        # before the guest hears of the new game and reaches the host after it.
        time.sleep(THINK_TIME)
        rig.xdotool("windowfocus", "--sync", host.main_window()[0])
        click = guest.click_commands(rig.random.choice(usable)) if usable else []
        rig.xdotool("key", "--delay", "0", "F2", *click)
        # A window still turning discs drops the key; the host presses it again.
        for _ in range(10):
            try:
                wait_for(lambda: any(e.kind == "new game" for e in host.events()[host_seen:]), 1,
                         "the host's new game")
                break
            except Failure:
                host.keys(None, "F2")
        wait_for(lambda: any(e.kind == "new game" for e in host.events()[host_seen:]), 5,
                 "the host's new game")
        wait_for(lambda: any(e.kind == "new game" for e in guest.events()[guest_seen:]), 10,
                 "the guest's new game")
        settle([host, guest])
        same_board([host, guest], f"after New crossed a move (round {round_number})")
        # It crossed when the guest played the move in the old game, the host
        # started the new one first, and there it was the guest's turn.
        at_host = host.events()[host_seen:]
        at_guest = guest.events()[guest_seen:]
        if (at_guest[0].kind == "move" and at_host[0].kind == "new game"
                and at_host[0].side == guest.colour()):
            crossed += 1
            if crossed == crossings:
                break
    if crossed == 0:
        raise Failure(f"in {rounds} rounds no move crossed a new game")
    print(f"new game while a move crossed: the same board after {round_number} rounds, "
          f"{crossed} with a move that crossed")


SCENARIOS = {
    "whole-game": whole_game,
    "spectator-chat": spectator_chat,
    "kill-guest": lambda rig: departure(rig, gone_is_host=False),
    "kill-host": lambda rig: departure(rig, gone_is_host=True),
    "freeze-guest": lambda rig: departure(rig, gone_is_host=False, freeze=True),
    "freeze-host": lambda rig: departure(rig, gone_is_host=True, freeze=True),
    "new-in-flight": new_in_flight,
}


def main(argv):
    if len(argv) < 3 or argv[1] not in SCENARIOS:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        with Rig(argv[2], argv[3] if len(argv) > 3 else None) as rig:
            SCENARIOS[argv[1]](rig)
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
