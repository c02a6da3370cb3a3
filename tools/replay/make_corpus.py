#!/usr/bin/env python3
"""Writes the replay corpus: pointer scripts that walk the whole game, and the list of runs.

The corpus is written once and kept in the repository (tests/fixtures/replay/), so that two
builds are always fed the same input; run this again only to refresh it, for example after the
stage pack has changed its answers. The scripts are made from fixed seeds and the stage texts,
so the same tree writes the same corpus.

    tools/replay/make_corpus.py [--resources DIR] [--out DIR]

Every run is a line of cases.txt:  NAME SCRIPT FRAMES ADS NOW SCREEN SHOTS
(SCRIPT: the pointer script SCRIPT.txt beside it;
SHOTS: comma-separated frames that are written as screenshots, or '-').
"""
import argparse
import os
import random

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# ---- Places a player presses (virtual units, origin at the screen centre, y upwards) -------

TITLE_PLAY = (0, -100)
TITLE_SELECT = (-200, -500)
TITLE_SETTINGS = (200, -500)
TITLE_PRESENT = (382, -34)
BONUS_VIDEO = (0, -136)
BONUS_TAKE = (0, -366)
REVIEW_YES = (-148, -424)
REVIEW_NO = (246, -424)
BANNER = (0, -800)
PLAY_TITLE = (-345, -774)
PLAY_UNDO = (-115, -774)
PLAY_RESTART = (115, -774)
PLAY_HINT = (345, -774)
PLAY_ZOOM = (306, 828)
PLAY_ZOOM_UP = (465, 868)
PLAY_ZOOM_DOWN = (465, 578)
RESULT_OK = (0, -223)
HOWTO_CLOSE = (0, 0)
CLOSE_X = (-350, 700)
SELECT_LEFT = (-470, 0)
SELECT_RIGHT = (470, 0)
SELECT_PLATES = [(200 * (i % 4) - 300, 300 - 200 * (i // 4)) for i in range(20)]
LANGUAGES = [(-200, 400 - 200 * code) for code in range(5)]
SOUND = (280, 400)

HOT_SPOTS = ([TITLE_PLAY, TITLE_SELECT, TITLE_SETTINGS, TITLE_PRESENT, BONUS_VIDEO, BONUS_TAKE, REVIEW_YES,
              REVIEW_NO, BANNER, PLAY_TITLE, PLAY_UNDO, PLAY_RESTART, PLAY_HINT, PLAY_ZOOM, PLAY_ZOOM_UP,
              PLAY_ZOOM_DOWN, RESULT_OK, HOWTO_CLOSE, CLOSE_X, SELECT_LEFT, SELECT_RIGHT, SOUND]
             + SELECT_PLATES + LANGUAGES)

ADS_MODES = ["ready", "never", "fail", "missing"]
NOW = "2026-03-02T10:00:00"

# ---- The player's timetable (frames), as the game paces its screens -------------------------

LEAVE_SETTINGS = 40   # the first-launch settings screen is up by then
FIRST_PLAY = 140      # the title is open
TO_DISMISS = 120      # play pressed -> the how-to panel answers taps
TO_FIRST_MOVE = 150   # play pressed -> the board takes the first touch
MOVE_GAP = 40         # a move grows for 30 frames, then the touch rests
TO_OK = 190           # last tap -> the result's OK answers
BONUS_EXTRA = 240     # every fourth first clear opens the bonus box first
TO_TITLE = 110        # OK -> the next title is open
INTER_EXTRA = 370     # every third game is followed by an interstitial
REVIEW_EXTRA = 200    # the review request after stage 50, answered at once


def read_stage(resources, number):
    """The points and the answer of one stage text."""
    with open(os.path.join(resources, "Text", "%03d.txt" % number), encoding="utf-8") as f:
        text = f.read()
    sections, tag = {}, None
    for row in text.splitlines():
        row = row.strip()
        if row.startswith("#"):
            tag = row[1:].upper()
            sections.setdefault(tag, [])
        elif row and tag:
            sections[tag].append(row)
    points = [tuple(float(v) for v in row.split(",")[:2]) for row in sections["POINT"]]
    answer = [int(v) for v in ",".join(sections["ANSER"]).split(",") if v.strip()]
    return points, answer


def get_disp_point(point, scale=100, off=(0, 0)):
    """Where the board shows a stage point at the start of a game."""
    x = (point[0] - 500) * 980 / 1000 * scale / 100 + off[0]
    y = (point[1] - 500) * -980 / 1000 * scale / 100 + off[1] - 38
    return (round(x, 2), round(y, 2))


class script:
    """A pointer script under construction, with the screenshots asked for."""

    def __init__(self):
        self.lines = []
        self.shots = []
        self.last = 0

    def _add(self, frame, text):
        assert frame >= self.last, (frame, self.last)
        self.last = frame
        self.lines.append("%d %s" % (frame, text))

    def press(self, frame, at):
        self._add(frame, "down %g %g" % at)

    def release(self, frame):
        self._add(frame, "up")

    def tap(self, frame, at, hold=3):
        self.press(frame, at)
        self.release(frame + hold)

    def drag(self, frame, path, step=2):
        for k, at in enumerate(path):
            self.press(frame + k * step, at)
        self.release(frame + len(path) * step)
        return frame + len(path) * step

    def shot(self, frame):
        self.shots.append(frame)

    def get_text(self):
        return "\n".join(self.lines) + "\n"


def add_stage_play(s, play, number, points, answer, howto, shots=()):
    """Plays one stage by its answer from the title; returns the frame the next title is open."""
    s.tap(play, TITLE_PLAY)
    if howto:
        s.tap(play + TO_DISMISS, HOWTO_CLOSE)
    f = play + TO_FIRST_MOVE
    taps = [get_disp_point(points[p]) if 0 <= p < len(points) else (0, 0) for p in answer]
    for k, at in enumerate(taps):
        if k + 1 == len(taps):
            # The finger over the board for a moment, to show the line that follows it.
            s.press(f - 12, (at[0] * 0.5, at[1] * 0.5))
            s.release(f - 8)
        s.tap(f, at)
        if k == len(taps) // 2 and "drawing" in shots:
            s.shot(f + 20)
        f += MOVE_GAP
    last = f - MOVE_GAP
    if "complete" in shots:
        s.shot(last + 70)
    ok = last + TO_OK
    if number % 4 == 0:
        ok += BONUS_EXTRA
    if "result" in shots:
        s.shot(ok - 5)
    s.tap(ok, RESULT_OK)
    return ok + TO_TITLE


def make_answers(resources):
    """Every stage by its answer, in order, from the first launch: one long game."""
    s = script()
    s.tap(LEAVE_SETTINGS, (-350, 700))
    play = FIRST_PLAY
    shot_stages = {1: ("drawing", "complete"), 4: ("result",), 6: ("drawing",), 50: ("complete",),
                   120: ("drawing",), 250: ("drawing", "complete")}
    for number in range(1, 251):
        points, answer = read_stage(resources, number)
        play = add_stage_play(s, play, number, points, answer, number <= 6, shot_stages.get(number, ()))
        if number % 3 == 0:
            play += INTER_EXTRA
        if number == 50:
            s.shot(play + 60)
            s.tap(play + 80, REVIEW_YES)
            play += REVIEW_EXTRA
    s.shot(play - 5)
    return s, play + 20


def add_random_gesture(s, rng, f, board_points):
    """One thing a careless player does; returns the frame after it."""
    kind = rng.random()
    if kind < 0.45:
        at = rng.choice(HOT_SPOTS)
        at = (at[0] + rng.uniform(-40, 40), at[1] + rng.uniform(-40, 40))
        s.tap(f, at, rng.choice([1, 2, 3, 5]))
        return f + rng.randint(4, 60)
    if kind < 0.65 and board_points:
        s.tap(f, rng.choice(board_points), rng.choice([2, 3, 6]))
        return f + rng.randint(4, 45)
    if kind < 0.8:
        at = (rng.uniform(-540, 540), rng.uniform(-960, 960))
        s.tap(f, at, rng.randint(1, 4))
        return f + rng.randint(3, 30)
    if kind < 0.93:
        a = rng.choice(board_points) if board_points and rng.random() < 0.6 else (rng.uniform(-500, 500), rng.uniform(-700, 700))
        b = (rng.uniform(-540, 540), rng.uniform(-960, 960))
        n = rng.randint(3, 25)
        path = [(a[0] + (b[0] - a[0]) * k / n, a[1] + (b[1] - a[1]) * k / n) for k in range(n + 1)]
        return s.drag(f, path, rng.choice([1, 2])) + rng.randint(2, 20)
    hold = rng.randint(30, 240)
    at = rng.choice(HOT_SPOTS + board_points) if board_points else rng.choice(HOT_SPOTS)
    s.tap(f, at, hold)
    return f + hold + rng.randint(2, 20)


def make_monkey(resources, seed, frames, opening_stages, shot_every):
    """Random taps, drags and holds over every screen, after an opening of real games."""
    rng = random.Random(seed)
    s = script()
    s.tap(LEAVE_SETTINGS, (-350, 700))
    play = FIRST_PLAY
    for number in range(1, opening_stages + 1):
        points, answer = read_stage(resources, number)
        play = add_stage_play(s, play, number, points, answer, number <= 6)
        if number % 3 == 0:
            play += INTER_EXTRA
    board = []
    for number in range(1, 12):
        board += [get_disp_point(p) for p in read_stage(resources, number)[0]]
    f = play
    while f < frames - 10:
        f = max(add_random_gesture(s, rng, f, board), s.last + 1)
    for shot in range(shot_every, frames, shot_every):
        s.shot(shot)
    return s, frames


def make_view_tools(resources):
    """The hint, undo, restart, zoom and pan on real stages, and the title's way back."""
    s = script()
    s.tap(LEAVE_SETTINGS, (-350, 700))
    play = FIRST_PLAY
    for number in range(1, 8):
        points, answer = read_stage(resources, number)
        if number in (5, 7):
            # Half the answer, undo and restart; the hint's replay; then the whole answer.
            s.tap(play, TITLE_PLAY)
            if number <= 6:
                s.tap(play + TO_DISMISS, HOWTO_CLOSE)
            f = play + TO_FIRST_MOVE
            taps = [get_disp_point(points[p]) for p in answer]
            for at in taps[:len(taps) // 2 + 1]:
                s.tap(f, at)
                f += MOVE_GAP
            s.tap(f, PLAY_UNDO)
            s.tap(f + 30, PLAY_UNDO)
            s.shot(f + 50)
            s.tap(f + 60, PLAY_RESTART)
            f += 120
            s.tap(f, PLAY_HINT)
            s.shot(f + 90)
            f += 900
            # Zoom in twice, pan by dragging, out once, out of the mode.
            s.tap(f, PLAY_ZOOM)
            s.tap(f + 20, PLAY_ZOOM_UP)
            s.tap(f + 40, PLAY_ZOOM_UP)
            f = s.drag(f + 60, [(-100 + 6 * k, 100 - 4 * k) for k in range(30)])
            s.shot(f + 5)
            s.tap(f + 20, PLAY_ZOOM_DOWN)
            f = s.drag(f + 40, [(50 - 3 * k, -50 + 5 * k) for k in range(20)])
            s.tap(f + 20, PLAY_ZOOM)
            s.shot(f + 40)
            f += 60
            s.tap(f, PLAY_RESTART)
            f += 60
            # The answer where the board shows it now: the view is kept.
            s.tap(f, PLAY_ZOOM)
            for _ in range(6):
                f += 20
                s.tap(f, PLAY_ZOOM_DOWN)
            for _ in range(5):
                f += 20
                s.tap(f, PLAY_ZOOM_UP)
            s.tap(f + 20, PLAY_ZOOM)
            s.shot(f + 40)
            f += 60
            s.tap(f, PLAY_TITLE)
            play = f + 200
            s.shot(play - 10)
            play = add_stage_play(s, play, number, points, answer, False, ("complete",))
        else:
            play = add_stage_play(s, play, number, points, answer, number <= 6)
        if number % 3 == 0:
            play += INTER_EXTRA
    s.shot(play - 5)
    return s, play + 20


def make_screens(resources):
    """The daily present (video and plain take), the stage select and the settings screen."""
    s = script()
    s.tap(LEAVE_SETTINGS, LANGUAGES[1])
    s.shot(LEAVE_SETTINGS + 20)
    s.tap(LEAVE_SETTINGS + 40, SOUND)
    s.tap(LEAVE_SETTINGS + 70, SOUND)
    s.tap(LEAVE_SETTINGS + 100, CLOSE_X)
    f = 260
    s.tap(f, TITLE_PRESENT)
    s.shot(f + 60)
    s.tap(f + 80, BONUS_VIDEO)
    s.shot(f + 200)
    f += 520
    s.tap(f, BONUS_TAKE)
    s.shot(f + 60)
    f += 200
    s.tap(f, TITLE_SELECT)
    s.shot(f + 100)
    s.tap(f + 120, SELECT_RIGHT)
    s.tap(f + 160, SELECT_LEFT)
    s.tap(f + 200, SELECT_PLATES[0])
    f += 400
    points, answer = read_stage(resources, 1)
    f2 = f
    for p in answer:
        s.tap(f2, get_disp_point(points[p]))
        f2 += MOVE_GAP
    s.shot(f2 + 40)
    f = f2 + TO_OK
    s.tap(f, RESULT_OK)
    f += TO_TITLE + 60
    s.tap(f, TITLE_SETTINGS)
    for k, lang in enumerate(LANGUAGES):
        s.tap(f + 100 + 30 * k, lang)
        if k in (2, 4):
            s.shot(f + 115 + 30 * k)
    s.tap(f + 300, LANGUAGES[0])
    s.tap(f + 340, CLOSE_X)
    f += 480
    s.tap(f, BANNER)
    s.tap(f + 60, TITLE_SELECT)
    s.tap(f + 180, CLOSE_X)
    s.shot(f + 300)
    return s, f + 320


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--resources", default=os.path.join(ROOT, "resources"))
    p.add_argument("--out", default=os.path.join(ROOT, "tests", "fixtures", "replay"))
    a = p.parse_args()
    os.makedirs(a.out, exist_ok=True)
    cases = []

    def add(name, made, ads="ready", now=NOW, screen="1080x1920", script_name=None):
        s, frames = made
        script_name = script_name or name
        with open(os.path.join(a.out, script_name + ".txt"), "w", encoding="utf-8") as f:
            f.write("# %s: written by tools/replay/make_corpus.py\n" % script_name)
            f.write(s.get_text())
        shots = ",".join(str(x) for x in sorted(set(s.shots)) if x < frames) or "-"
        cases.append("%s %s %d %s %s %s %s" % (name, script_name, frames, ads, now, screen, shots))

    add("answers", make_answers(a.resources))
    add("view_tools", make_view_tools(a.resources))
    for ads in ADS_MODES:
        add("screens_" + ads, make_screens(a.resources), ads=ads, script_name="screens")
        add("monkey_" + ads, make_monkey(a.resources, 11 + ADS_MODES.index(ads), 30000, 4, 5000), ads=ads)
    add("monkey_small", make_monkey(a.resources, 7, 20000, 2, 4000), screen="720x1280")
    add("monkey_late", make_monkey(a.resources, 8, 20000, 0, 5000), now="2026-12-31T23:58:30")
    with open(os.path.join(a.out, "cases.txt"), "w", encoding="utf-8") as f:
        f.write("# NAME SCRIPT FRAMES ADS NOW SCREEN SHOTS: the replay corpus, written by tools/replay/make_corpus.py\n")
        f.write("\n".join(cases) + "\n")


if __name__ == "__main__":
    main()
