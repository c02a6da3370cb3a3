"""The game's sound clips, synthesised: eight short effects (se_00..se_07) and one
calm music loop (bgm_00), all Ogg Vorbis. Notes are rendered here in plain Python; sox adds
the room, normalises and encodes. The loop is rendered on a ring, so the tails of its last
notes ring on into its first bar and the loop has no seam."""

import array
import math
import os
import random
import struct
import subprocess
import tempfile
import wave

RATE = 44100
TAU = 2 * math.pi

# Effect numbers of the game, in order (the "se_manager" template lists them so).
EFFECTS = ["press", "cancel", "line", "complete", "refused", "undo", "result", "bonus"]


def note_hz(name):
    """'C5', 'F#4', 'Bb3' -> frequency (A4 = 440)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    n = steps[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        n, rest = n + 1, rest[1:]
    elif rest[0] == "b":
        n, rest = n - 1, rest[1:]
    return 440.0 * 2 ** ((n + 12 * (int(rest) - 4)) / 12)


# ---- Voices -------------------------------------------------------------------------------
# Each returns a list of samples; attacks take a few milliseconds so nothing clicks.

def _attack(i, n_attack):
    return min(1.0, i / n_attack) if n_attack else 1.0


def bell(f, dur, amp=1.0, index=1.6, ratio=3.5, decay=3.0, attack=0.004):
    """A soft FM bell (glockenspiel, electric piano with a low index)."""
    n = int(dur * RATE)
    na = int(attack * RATE)
    out = [0.0] * n
    w, wm = TAU * f / RATE, TAU * f * ratio / RATE
    for i in range(n):
        t = i / RATE
        e = math.exp(-decay * t)
        out[i] = amp * _attack(i, na) * e * math.sin(w * i + index * e * math.sin(wm * i))
    _fade_tail(out)
    return out


def marimba(f, dur, amp=1.0, decay=14.0):
    n = int(dur * RATE)
    out = [0.0] * n
    w = TAU * f / RATE
    na = int(0.002 * RATE)
    for i in range(n):
        t = i / RATE
        out[i] = amp * _attack(i, na) * (math.exp(-decay * t) * math.sin(w * i)
                                         + 0.25 * math.exp(-decay * 3 * t) * math.sin(4 * w * i))
    _fade_tail(out)
    return out


def glide(f0, f1, dur, amp=1.0, decay=20.0, shape="sine"):
    """A tone sliding from f0 to f1 (exponentially), decaying."""
    n = int(dur * RATE)
    out = [0.0] * n
    phase = 0.0
    na = int(0.002 * RATE)
    for i in range(n):
        t = i / RATE
        f = f0 * (f1 / f0) ** (t / dur)
        phase += TAU * f / RATE
        s = math.sin(phase)
        if shape == "soft_square":
            s = math.tanh(3 * s) / math.tanh(3)
        out[i] = amp * _attack(i, na) * math.exp(-decay * t) * s
    _fade_tail(out)
    return out


def pad(freqs, dur, amp=1.0, attack=0.25, release=0.6):
    """A warm chord: slightly detuned sines with a slow swell."""
    n = int(dur * RATE)
    out = [0.0] * n
    na, nr = int(attack * RATE), int(release * RATE)
    ws = []
    for f in freqs:
        ws += [TAU * f * 0.998 / RATE, TAU * f * 1.002 / RATE, TAU * f * 2 / RATE]
    for i in range(n):
        e = min(1.0, i / na) * min(1.0, (n - i) / nr)
        s = 0.0
        for k, w in enumerate(ws):
            s += math.sin(w * i) * (0.12 if k % 3 == 2 else 0.5)
        out[i] = amp * e * s / len(freqs)
    return out


def bass(f, dur, amp=1.0):
    n = int(dur * RATE)
    out = [0.0] * n
    w = TAU * f / RATE
    na, nr = int(0.01 * RATE), int(0.08 * RATE)
    for i in range(n):
        t = i / RATE
        e = min(1.0, i / na) * min(1.0, (n - i) / nr) * (0.55 + 0.45 * math.exp(-3 * t))
        out[i] = amp * e * (math.sin(w * i) + 0.2 * math.sin(2 * w * i))
    return out


def noise_sweep(dur, amp=1.0, f0=5000, f1=600, seed=1):
    """Filtered noise whose brightness falls from f0 to f1: a soft whoosh."""
    rnd = random.Random(seed)
    n = int(dur * RATE)
    out = [0.0] * n
    y = 0.0
    for i in range(n):
        t = i / RATE
        fc = f0 * (f1 / f0) ** (t / dur)
        a = 1 - math.exp(-TAU * fc / RATE)
        y += a * (rnd.uniform(-1, 1) - y)
        e = math.sin(math.pi * min(1.0, t / dur)) ** 1.5
        out[i] = amp * e * y
    return out


def _fade_tail(out, ms=6):
    k = min(len(out), int(ms / 1000 * RATE))
    for j in range(k):
        out[len(out) - 1 - j] *= j / k


# ---- Mixing -------------------------------------------------------------------------------

def mix(buf, samples, at, gain=1.0, ring=False):
    """Adds samples into buf from sample `at`; on a ring they wrap around the end."""
    n = len(buf)
    for i, s in enumerate(samples):
        j = at + i
        if ring:
            j %= n
        elif j >= n:
            break
        buf[j] += gain * s


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def write_wav(path, channels):
    """channels: one or two lists of float samples in -1..1."""
    n = len(channels[0])
    data = array.array("h")
    for i in range(n):
        for ch in channels:
            data.append(max(-32767, min(32767, int(round(ch[i] * 32767)))))
    with wave.open(path, "wb") as w:
        w.setnchannels(len(channels))
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def sox(*args):
    # -R: repeatable (dither and the like seeded alike), so the same sources give the same files
    subprocess.run(["sox", "-R", *args], check=True)


# ---- Effects ------------------------------------------------------------------------------

def fx_press():
    b = silence(0.12)
    mix(b, glide(1250, 760, 0.11, decay=38), 0)
    mix(b, glide(2500, 1500, 0.03, amp=0.25, decay=90), 0)
    return b


def fx_cancel():
    b = silence(0.26)
    mix(b, marimba(note_hz("G5"), 0.12, decay=26), 0)
    mix(b, marimba(note_hz("C5"), 0.16, decay=22), int(0.085 * RATE))
    return b


def fx_line():
    # Heard on every move: short, round, never tiring.
    b = silence(0.2)
    mix(b, marimba(note_hz("E6"), 0.19, decay=20), 0)
    mix(b, bell(note_hz("E7"), 0.08, amp=0.12, index=0.6, ratio=2, decay=45), 0)
    return b


def fx_complete():
    b = silence(1.0)
    for k, n in enumerate(["C6", "E6", "G6", "C7"]):
        mix(b, bell(note_hz(n), 0.85 - 0.05 * k, amp=0.55, index=1.2, ratio=3.5, decay=4.5), int(k * 0.06 * RATE))
    return b


def fx_refused():
    b = silence(0.3)
    mix(b, glide(262, 233, 0.11, decay=18, shape="soft_square", amp=0.7), 0)
    mix(b, glide(208, 185, 0.15, decay=16, shape="soft_square", amp=0.7), int(0.12 * RATE))
    return b


def fx_undo():
    b = silence(0.3)
    mix(b, noise_sweep(0.28, amp=0.9, f0=4500, f1=500), 0)
    mix(b, glide(880, 440, 0.22, amp=0.35, decay=9), int(0.02 * RATE))
    return b


def fx_result():
    b = silence(1.7)
    for k, n in enumerate(["G5", "C6", "E6", "G6"]):
        mix(b, marimba(note_hz(n), 0.3, amp=0.7, decay=10), int(k * 0.09 * RATE))
    t = int(0.38 * RATE)
    for n in ["C6", "E6", "G6", "C7"]:
        mix(b, bell(note_hz(n), 1.3, amp=0.32, index=1.0, ratio=3.0, decay=2.6), t)
    mix(b, pad([note_hz("C4"), note_hz("G4"), note_hz("E5")], 1.25, amp=0.35, attack=0.05, release=0.7), t)
    return b


def fx_bonus():
    b = silence(1.3)
    scale = ["C6", "D6", "E6", "G6", "A6", "C7", "D7", "E7", "G7", "A7", "C8"]
    for k, n in enumerate(scale):
        mix(b, bell(note_hz(n), 0.35, amp=0.32, index=0.8, ratio=2.0, decay=9), int(k * 0.035 * RATE))
    t = int(len(scale) * 0.035 * RATE)
    for n in ["E6", "G6", "C7", "E7"]:
        mix(b, bell(note_hz(n), 0.9, amp=0.3, index=1.4, ratio=3.5, decay=3.5), t)
    return b


FX = [fx_press, fx_cancel, fx_line, fx_complete, fx_refused, fx_undo, fx_result, fx_bonus]
# Peak level of each effect in dBFS: the small, frequent ones and the buzz of a refused
# hint sit a little lower than the rewards.
FX_PEAK_DB = [-3, -3, -3, -1, -5, -2, -1, -1]
FX_QUALITY = 4  # Vorbis quality of the effects
# Vorbis quality of the music loop: 4 (about 128 kbit/s) is as clean as 5 for a soft marimba
# and pad on a phone, and saves the browser's first visit 175 kB.
MUSIC_QUALITY = 4


# ---- Music ---------------------------------------------------------------------------------
# 16 bars of 4/4 at 96 beats a minute: 40 seconds, looping. C major, a four-chord cycle
# (Cmaj7, Am7, Fmaj7, Gsus4-G) under a soft pad, a plucked arpeggio and a glockenspiel tune.

BPM = 96
BEAT = 60 / BPM
BARS = 16
CHORDS = [
    ("C3", ["C4", "E4", "G4", "B4"], ["C5", "G4", "E5", "G4", "B4", "G4", "E5", "G4"]),
    ("A2", ["A3", "C4", "E4", "G4"], ["A4", "E4", "C5", "E4", "G4", "E4", "C5", "E4"]),
    ("F2", ["F3", "A3", "C4", "E4"], ["F4", "C5", "A4", "C5", "E5", "C5", "A4", "C5"]),
    ("G2", ["G3", "C4", "D4", "G4"], ["G4", "D5", "B4", "D5", "G4", "D5", "B4", "D5"]),
]
# (bar, beat, note, beats): a tune in bars 4..7 and 12..15, rest otherwise
MELODY = [
    (4, 0, "E5", 1.5), (4, 1.5, "G5", 0.5), (4, 2, "A5", 1), (4, 3, "G5", 1),
    (5, 0, "E5", 2), (5, 2, "C5", 1), (5, 3, "D5", 1),
    (6, 0, "E5", 1.5), (6, 1.5, "D5", 0.5), (6, 2, "C5", 1), (6, 3, "A4", 1),
    (7, 0, "G4", 2), (7, 2, "D5", 2),
    (12, 0, "G5", 1.5), (12, 1.5, "A5", 0.5), (12, 2, "C6", 1), (12, 3, "A5", 1),
    (13, 0, "G5", 2), (13, 2, "E5", 1), (13, 3, "G5", 1),
    (14, 0, "A5", 1.5), (14, 1.5, "G5", 0.5), (14, 2, "E5", 1), (14, 3, "D5", 1),
    (15, 0, "C5", 3), (15, 3, "D5", 1),
]


def render_music():
    n = int(round(BARS * 4 * BEAT * RATE))
    left, right = [0.0] * n, [0.0] * n

    def at(bar, beat):
        return int(round((bar * 4 + beat) * BEAT * RATE))

    for bar in range(BARS):
        root, chord, arp = CHORDS[bar % 4]
        both = pad([note_hz(x) for x in chord], 4 * BEAT + 0.5, amp=0.30, attack=0.6, release=0.9)
        mix(left, both, at(bar, 0), ring=True)
        mix(right, both, at(bar, 0), ring=True)
        for beat, note in ((0, root), (2.5, root), (3, root)):
            if beat == 2.5 and bar % 2 == 0:
                continue
            bl = bass(note_hz(note), BEAT * (0.45 if beat == 2.5 else 0.95), amp=0.42)
            mix(left, bl, at(bar, beat), ring=True)
            mix(right, bl, at(bar, beat), ring=True)
        if bar >= 2:  # the arpeggio joins after two bars of pad alone, and stays
            for k, note in enumerate(arp):
                pl = marimba(note_hz(note), 0.7, amp=0.16, decay=6)
                pan = 0.3 + 0.4 * (k % 2)
                mix(left, pl, at(bar, k * 0.5), gain=1 - pan, ring=True)
                mix(right, pl, at(bar, k * 0.5), gain=pan, ring=True)
    for bar, beat, note, beats in MELODY:
        m = bell(note_hz(note), beats * BEAT + 0.8, amp=0.26, index=0.9, ratio=3.0, decay=2.2)
        mix(left, m, at(bar, beat), gain=0.9, ring=True)
        mix(right, m, at(bar, beat), gain=1.0, ring=True)
    return left, right


# ---- Output ---------------------------------------------------------------------------------

def build_all(out_dir):
    """Writes every clip into out_dir; returns their file names."""
    os.makedirs(out_dir, exist_ok=True)
    names = []
    with tempfile.TemporaryDirectory() as tmp:
        for k, fx in enumerate(FX):
            raw = os.path.join(tmp, f"fx{k}.wav")
            write_wav(raw, [fx()])
            finished = os.path.join(tmp, f"fx{k}_room.wav")
            # a touch of room with space for its tail, faded to silence, then the peak level; 5 ms
            # of silence in front, so that the encoder's smear of the first note is no click
            sox(raw, "-b", "16", finished, "gain", "-n", "-8", "pad", "0.005", "0.08",
                "reverb", "12", "50", "30", "reverse", "fade", "h", "0.04", "reverse", "norm", str(FX_PEAK_DB[k]))
            # Vorbis rather than WAV: the browser downloads every clip on a first visit, and the
            # effects come to a sixth of their WAV size at no loss a player hears.
            name = f"se_{k:02d}.ogg"
            target = os.path.join(out_dir, name)
            sox(finished, "-C", str(FX_QUALITY), target)
            fix_ogg_serial(target)
            names.append(name)
        left, right = render_music()
        raw = os.path.join(tmp, "bgm.wav")
        write_wav(raw, [left, right])
        # Reverb over two turns of the loop, keeping the second: the room's tail from the
        # end of the loop is then already ringing at its start.
        twice = os.path.join(tmp, "bgm2.wav")
        sox(raw, raw, twice, "gain", "-n", "-8", "reverb", "45", "50", "80", "100", "10", "0")
        frames = len(left)
        looped = os.path.join(tmp, "bgm_loop.wav")
        sox(twice, looped, "trim", f"{frames}s", f"{frames}s", "norm", "-3")
        name = "bgm_00.ogg"
        target = os.path.join(out_dir, name)
        sox(looped, "-C", str(MUSIC_QUALITY), target)
        fix_ogg_serial(target)
        names.append(name)
    for f in os.listdir(out_dir):
        if f not in names and f.rsplit(".", 1)[-1] in ("wav", "ogg"):
            os.remove(os.path.join(out_dir, f))
    return names


# ---- Ogg serial ----------------------------------------------------------------------------
# The encoder picks a random stream serial number; a fixed one makes the same music give
# the same file, so rebuilding the art does not churn the repository.

def _crc_table():
    table = []
    for i in range(256):
        r = i << 24
        for _ in range(8):
            r = ((r << 1) ^ 0x04C11DB7) if r & 0x80000000 else (r << 1)
        table.append(r & 0xFFFFFFFF)
    return table


_CRC = _crc_table()


def _ogg_crc(data):
    crc = 0
    for b in data:
        crc = ((crc << 8) & 0xFFFFFFFF) ^ _CRC[((crc >> 24) & 0xFF) ^ b]
    return crc


def fix_ogg_serial(path, serial=0x5155494C):  # "QUIL"
    data = bytearray(open(path, "rb").read())
    pos = 0
    while pos < len(data):
        if data[pos:pos + 4] != b"OggS":
            raise ValueError(f"{path}: not an Ogg page at {pos}")
        nseg = data[pos + 26]
        body = sum(data[pos + 27:pos + 27 + nseg])
        end = pos + 27 + nseg + body
        struct.pack_into("<I", data, pos + 14, serial)
        struct.pack_into("<I", data, pos + 22, 0)
        struct.pack_into("<I", data, pos + 22, _ogg_crc(data[pos:end]))
        pos = end
    open(path, "wb").write(bytes(data))
