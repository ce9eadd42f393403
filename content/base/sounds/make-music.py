#!/usr/bin/python3
"""Writes one of the demo edition's tunes or short cues as a WAV file (22050 Hz, mono, 16-bit):
    make-music.py TUNE OUT.wav      (make-music.py --list names the tunes and cues)

Each tune is a short score below: phrases of melody over chords, played in a form
by small synthesized instruments with an accompaniment and drums of its style.
A tune is a seamless loop: it lasts a whole number of bars, notes ringing past
its end sound again at its start, and it is 1024 samples short of that length,
because the compressed coding starts every sound with 1024 samples of silence."""
import sys
import wave

import numpy as np

RATE = 22050
CODING_DELAY = 1024
NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
CHORD_SHAPES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10),
                "maj7": (0, 4, 7, 11), "sus4": (0, 5, 7)}


def midi(name):
    """'C5', 'F#4', 'Bb3' -> MIDI note number (C4 = 60)."""
    note = NOTE_NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        note += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return note + 12 * (int(rest) + 1)


def chord(name):
    """'F#m7' -> (root pitch class, intervals)."""
    size = 2 if len(name) > 1 and name[1] in "#b" else 1
    root = midi(name[:size] + "0") - 12
    return root, CHORD_SHAPES[name[size:]]


def tokens(text):
    """'C5:.5 -:1 E5' -> [(MIDI note or None, beats)]; a token without a length lasts 1."""
    out = []
    for token in text.split():
        name, _, beats = token.partition(":")
        out.append((None if name == "-" else midi(name), float(beats or 1)))
    return out


# The instruments: a note of f Hz lasting `held` seconds -> samples (the release rings on).
def envelope(t, held, attack, release, decay=0.0):
    rise = np.minimum(1.0, t / attack)
    fall = np.where(t < held, 1.0, np.exp(-(t - held) / release))
    return rise * fall * np.exp(-decay * t)


def harmonics(f, t, weights, vibrato=0.0):
    phase = 2 * np.pi * f * (t + vibrato * np.sin(2 * np.pi * 5.5 * t) / (2 * np.pi * 5.5))
    return sum(w * np.sin((k + 1) * phase) for k, w in enumerate(weights) if np.any(w))


def flute(f, t, held):
    return envelope(t, held, 0.04, 0.08) * harmonics(f, t, (1, 0.25, 0.08), 0.004 * np.minimum(1, t * 3))


def reed(f, t, held):
    return envelope(t, held, 0.03, 0.07) * harmonics(f, t, (1, 0, 0.45, 0, 0.25, 0, 0.12), 0.006)


def accordion(f, t, held):
    tremolo = 1 + 0.12 * np.sin(2 * np.pi * 6 * t)
    body = harmonics(f, t, (1, 0.5, 0.33, 0.2, 0.12)) + harmonics(f * 1.004, t, (0.7, 0.35, 0.2))
    return 0.6 * tremolo * envelope(t, held, 0.03, 0.06) * body


def bell(f, t, held):
    partials = ((1, 1.0, 1.6), (2.0, 0.35, 3.5), (3.0, 0.2, 5.0), (4.2, 0.1, 8.0))
    return envelope(t, held + 1.2, 0.003, 0.3) * sum(
        a * np.exp(-d * t) * np.sin(2 * np.pi * f * r * t) for r, a, d in partials)


def marimba(f, t, held):
    return envelope(t, held + 0.6, 0.002, 0.1) * (np.exp(-5 * t) * np.sin(2 * np.pi * f * t) +
                                                  0.3 * np.exp(-20 * t) * np.sin(2 * np.pi * 4 * f * t))


def square(f, t, held):
    return 0.7 * envelope(t, held, 0.01, 0.06) * harmonics(f, t, (1, 0, 0.33, 0, 0.2, 0, 0.14, 0, 0.1), 0.003)


def brass(f, t, held):
    bright = np.minimum(1.0, t / 0.08)
    return 0.8 * envelope(t, held, 0.03, 0.08) * harmonics(f, t, (1, 0.7 * bright, 0.5 * bright, 0.3 * bright,
                                                                  0.15 * bright), 0.003)


def pluck(f, t, held):
    return 0.8 * envelope(t, held + 0.5, 0.002, 0.15) * sum(
        np.exp(-(2 + 3 * k) * t) * np.sin(2 * np.pi * f * (k + 1) * t) / (k + 1) for k in range(5))


def bass(f, t, held):
    return envelope(t, held, 0.01, 0.05, 1.5) * harmonics(f, t, (1, 0.4, 0.1))


def pad(f, t, held):
    return 0.5 * envelope(t, held, 0.25, 0.3) * (harmonics(f, t, (1, 0.3, 0.1)) + harmonics(f * 1.003, t, (0.6,)))


INSTRUMENTS = {"flute": flute, "reed": reed, "accordion": accordion, "bell": bell, "marimba": marimba,
               "square": square, "brass": brass, "pluck": pluck, "bass": bass, "pad": pad}


# The drums, one character a step of a bar's pattern: k kick, s snare, h hat, d and t the
# low and high hand drum, c shaker; anything else is silence.
def drum(kind, rng):
    t = np.arange(int(0.35 * RATE)) / RATE
    if kind == "k":
        return 0.9 * np.exp(-12 * t) * np.sin(2 * np.pi * (50 * t + 60 * (1 - np.exp(-30 * t)) / 30))
    if kind == "d":
        return 0.7 * np.exp(-9 * t) * np.sin(2 * np.pi * 110 * t)
    if kind == "t":
        return 0.45 * np.exp(-25 * t) * np.sin(2 * np.pi * 320 * t)
    noise = rng.standard_normal(len(t))
    noise = noise - np.concatenate(([0.0], noise[:-1]))  # brighter: first difference
    if kind == "s":
        return 0.15 * np.exp(-18 * t) * noise + 0.25 * np.exp(-20 * t) * np.sin(2 * np.pi * 190 * t)
    if kind == "h":
        return 0.07 * np.exp(-60 * t) * noise
    if kind == "c":
        return 0.05 * np.exp(-35 * t) * noise
    return None


# Accompaniments: per bar, from its chords, (beat, beats held, MIDI notes, instrument, loudness).
def accompany(style, chords, bass_sound, chord_sound):
    notes = []
    for start, length, (root, shape) in chords:
        low = 36 + (root - 36) % 12          # bass between C2 and B2
        mid = [48 + (root - 48) % 12 + i for i in shape]  # chord from C3 up
        fifth = low + 7 if low + 7 < 48 else low - 5
        for beat in np.arange(0, length, 0.5 if style == "pop" else 1):
            at = start + beat
            step = int(round(beat * 2)) if style == "pop" else int(beat)
            if style == "waltz":
                if beat == 0:
                    notes.append((at, 1, [low], bass_sound, 0.5))
                else:
                    notes.append((at, 0.9, mid[1:], chord_sound, 0.22))
            elif style == "march":
                if step % 2 == 0:
                    notes.append((at, 0.9, [low if step % 4 == 0 else fifth], bass_sound, 0.5))
                else:
                    notes.append((at, 0.5, mid, chord_sound, 0.2))
            elif style == "jig":  # 6/8, one step an eighth note
                if step % 3 == 0:
                    notes.append((at, 1, [low if step % 6 == 0 else fifth], bass_sound, 0.5))
                else:
                    notes.append((at, 0.7, mid, chord_sound, 0.16))
            elif style == "pop":
                if step % 2 == 0:
                    notes.append((at, 0.45, [(low, low, fifth, low + 12)[step // 2 % 4]], bass_sound, 0.45))
                if step % 4 == 2:
                    notes.append((at, 0.4, mid, chord_sound, 0.18))
            elif style == "drone":
                if beat == 0:
                    notes.append((at, length, [low, low + 7], chord_sound, 0.22))
                if step % 2 == 0:
                    notes.append((at, 0.9, [low], bass_sound, 0.35))
    return notes


class Tune:
    def __init__(self, tempo, beats_per_bar, style, drums, phrases, form, bass_sound="bass",
                 chord_sound="pluck", swing=0.0, loudness=-28.0):
        self.tempo, self.beats_per_bar, self.style = tempo, beats_per_bar, style
        self.drums, self.phrases, self.form = drums, phrases, form
        self.bass_sound, self.chord_sound, self.swing = bass_sound, chord_sound, swing
        self.loudness = loudness  # dB of full scale, root mean square: under the speech

    def render(self, seed):
        rng = np.random.default_rng(seed)
        bars = sum(len(self.phrases[name]) for name, _, _ in self.form)
        beats = bars * self.beats_per_bar
        # A whole number of coding frames, so the coding adds no silence at the end.
        length = int(round(beats * 60.0 / self.tempo * RATE / 1024)) * 1024
        self.beat_samples = length / beats
        out = np.zeros(length + 4 * RATE)
        bar = 0
        for name, sound, shift in self.form:
            for melody, chords in self.phrases[name]:
                if sum(held for _, held in tokens(melody)) != self.beats_per_bar:
                    raise ValueError("the bar \"" + melody + "\" is not a whole bar")
                start = bar * self.beats_per_bar
                at = start
                for note, held in tokens(melody):
                    if note is not None:
                        self.add(out, at, held, [note + shift], sound, 0.5)
                    at += held
                placed, at = [], 0.0
                for token in chords.split():
                    chord_name, _, held = token.partition(":")
                    held = float(held or self.beats_per_bar)
                    placed.append((start + at, held, chord(chord_name)))
                    at += held
                if at != self.beats_per_bar:
                    raise ValueError("the chords \"" + chords + "\" are not a whole bar")
                for n in accompany(self.style, placed, self.bass_sound, self.chord_sound):
                    self.add(out, *n)
                self.drum_bar(out, start, rng)
                bar += 1
        # Notes ringing past the loop's end sound at its start.
        out[:len(out) - length] += out[length:]
        out = out[:length - CODING_DELAY]
        fade = min(len(out), 64)
        out[-fade:] *= np.linspace(1, 0, fade)
        out *= 10 ** (self.loudness / 20) / max(1e-9, np.sqrt(np.mean(out ** 2)))
        return out / max(1.0, np.abs(out).max() / 0.9)

    def time(self, beat):
        whole, part = divmod(beat, 1)
        if self.swing and abs(part - 0.5) < 1e-6:
            part += self.swing
        return int(round((whole + part) * self.beat_samples))

    def add(self, out, beat, held, notes, sound, loudness):
        seconds = held * self.beat_samples / RATE * 0.95
        t = np.arange(int((seconds + 1.5) * RATE)) / RATE
        at = self.time(beat)
        for note in notes:
            f = 440.0 * 2 ** ((note - 69) / 12)
            out[at:at + len(t)] += loudness * INSTRUMENTS[sound](f, t, seconds)[:len(out) - at]

    def drum_bar(self, out, start, rng):
        if not self.drums:
            return
        step = self.beats_per_bar / len(self.drums)
        for i, kind in enumerate(self.drums):
            hit = drum(kind, rng)
            if hit is not None:
                at = self.time(start + i * step)
                out[at:at + len(hit)] += hit[:len(out) - at]


TUNES = {
    # The title tune the introduction plays: bright C major.
    "theme": Tune(120, 4, "pop", "k.h.s.h.k.h.s.hh", {
        "A": [("C5:.5 E5:.5 G5 E5:.5 G5:.5 C6", "C"),
              ("A5:.5 G5:.5 E5:.5 C5:.5 D5 G4", "F:2 G:2"),
              ("C5:.5 E5:.5 G5 A5:.5 G5:.5 E5", "C:2 Am:2"),
              ("D5:.5 E5:.5 D5:.5 B4:.5 C5:2", "G:2 C:2")],
        "B": [("F5 A5 A5:.5 G5:.5 F5", "F"),
              ("E5 G5 G5:.5 F5:.5 E5", "C"),
              ("D5:.5 E5:.5 F5:.5 G5:.5 A5 B5", "Dm:2 G:2"),
              ("C6 G5 E5 -", "C:2 G7:2")]},
        [("A", "flute", 0), ("B", "bell", 0), ("A", "flute", 0)], chord_sound="marimba", loudness=-24.0),
    # The credits: a music-box waltz in F major.
    "credits": Tune(108, 3, "waltz", "", {
        "A": [("A4 C5 F5", "F"), ("E5:2 D5", "C"), ("C5 D5 Bb4", "Bb"), ("A4:3", "F"),
              ("G4 A4 Bb4", "C7"), ("C5:2 A4", "F"), ("D5 C5 Bb4", "Gm"), ("A4:2 G4", "C")],
        "B": [("A4 C5 F5", "F"), ("A5:2 G5", "Dm"), ("F5 E5 D5", "Bb"), ("C5:3", "F"),
              ("D5 E5 F5", "Bb"), ("G5:2 E5", "C"), ("F5 C5 E5", "C7"), ("F5:3", "F")]},
        [("A", "bell", 12), ("B", "bell", 12)], chord_sound="pluck", loudness=-24.0),
    # The Harbour: a sea shanty in 6/8 on the accordion.
    "harbour": Tune(220, 6, "jig", "d..t..d.ctc.", {
        "A": [("A4:2 D5 D5:2 E5", "D"), ("F#5:2 E5 D5:2 A4", "D"), ("B4:2 E5 E5:2 F#5", "Em"),
              ("G5:3 E5:3", "A7"), ("F#5:2 A5 A5:2 F#5", "D"), ("G5:2 B5 B5:2 G5", "G"),
              ("F#5:2 D5 E5:2 C#5", "D:3 A:3"), ("D5:6", "D")],
        "B": [("A5:2 A5 B5:2 A5", "D"), ("G5:2 F#5 E5:3", "Em:3 A:3"), ("F#5:2 F#5 G5:2 F#5", "D"),
              ("E5:2 D5 C#5:2 A4", "A"), ("A4:2 D5 D5:2 E5", "D"), ("F#5:2 G5 A5:2 F#5", "D"),
              ("E5:2 D5 E5:2 C#5", "A7"), ("D5:6", "D")]},
        [("A", "accordion", 0), ("B", "accordion", 0)], chord_sound="accordion"),
    # The Desert Oasis: a reed over a drone and hand drums, A minor.
    "oasis": Tune(104, 4, "drone", "d..t..t.d.t.tc..", {
        "A": [("A4 B4:.5 C5:.5 E5 D5:.5 C5:.5", "Am"), ("B4:.5 C5:.5 B4:.5 G#4:.5 A4:2", "E:2 Am:2"),
              ("C5 D5:.5 E5:.5 F5 E5:.5 D5:.5", "Dm"), ("E5:3 -", "E"),
              ("A5 G#5:.5 F5:.5 E5 F5:.5 E5:.5", "Am"), ("D5:.5 E5:.5 C5:.5 D5:.5 B4:2", "Dm:2 E:2"),
              ("C5:.5 B4:.5 A4:.5 B4:.5 C5 B4:.5 G#4:.5", "Am:2 E:2"), ("A4:4", "Am")]},
        [("A", "reed", 0), ("A", "marimba", 12)], chord_sound="pad"),
    # The Mountain Village: an alpine waltz in G major.
    "village": Tune(138, 3, "waltz", "k..", {
        "A": [("D5 G5 B5", "G"), ("A5 G5 D5", "D7"), ("B4 D5 G5", "G"), ("F#5:2 -", "D"),
              ("E5 F#5 G5", "C"), ("A5 G5 E5", "Am"), ("D5 E5 F#5", "D"), ("G5:2 D5", "G")],
        "B": [("B5 A5 G5", "G"), ("C6 B5 A5", "Am"), ("A5 G5 F#5", "D"), ("G5:2 B4", "G"),
              ("C5 E5 A5", "Am"), ("G5 F#5 E5", "Em"), ("D5 A5 F#5", "D7"), ("G5:3", "G")]},
        [("A", "accordion", 0), ("B", "reed", 0)], bass_sound="bass", chord_sound="accordion"),
    # The Challenge: driving E minor, then a puzzling F major on the marimba.
    "challenge-1": Tune(140, 4, "pop", "k.hkshk.k.hkshhh", {
        "A": [("E5:.5 G5:.5 B5 A5:.5 G5:.5 E5", "Em"), ("E5:.5 G5:.5 C6 B5:.5 A5:.5 G5", "C"),
              ("D5:.5 G5:.5 B5 A5:.5 B5:.5 D6", "G"), ("C6 B5:.5 A5:.5 F#5:2", "D"),
              ("E5:.5 G5:.5 B5 A5:.5 G5:.5 E5", "Em"), ("E5:.5 G5:.5 C6 B5:.5 A5:.5 G5", "C"),
              ("A5:.5 B5:.5 C6:.5 B5:.5 A5 F#5", "Am:2 D:2"), ("G5:2 E5:2", "G:2 Em:2")]},
        [("A", "square", 0), ("A", "brass", -12)], chord_sound="pluck"),
    "challenge-2": Tune(124, 4, "pop", "k.t.s.t.k.k.s.tt", {
        "A": [("F5:.5 -:.5 A5:.5 -:.5 C6:.5 A5:.5 F5", "F"), ("G5:.5 -:.5 Bb5:.5 -:.5 D6:.5 Bb5:.5 G5", "Gm"),
              ("A5:.5 C6:.5 A5:.5 F5:.5 G5:.5 A5:.5 Bb5:.5 G5:.5", "F:2 C7:2"), ("F5:2 C5:2", "F:2 C:2"),
              ("D5:.5 F5:.5 Bb5 A5:.5 G5:.5 F5", "Bb"), ("E5:.5 G5:.5 C6 Bb5:.5 A5:.5 G5", "C"),
              ("A5:.5 G5:.5 F5:.5 E5:.5 D5:.5 E5:.5 F5:.5 G5:.5", "Dm:2 C:2"), ("F5:2 -:2", "F")]},
        [("A", "marimba", 0), ("A", "bell", 0)], chord_sound="pluck"),
    # The Competition: a bouncy game-show shuffle in A major, then a march in B flat.
    "competition-1": Tune(128, 4, "pop", "k.hsk.hsk.hsk.hs", {
        "A": [("A4:.5 C#5:.5 E5:.5 A5:1.5 E5:.5 C#5:.5", "A"), ("D5:.5 F#5:.5 A5:.5 B5:1.5 A5:.5 F#5:.5", "D"),
              ("E5:.5 G#5:.5 B5:.5 E6 D6:.5 C#6:.5 B5:.5", "E"), ("A5:2 E5 -", "A:2 E7:2"),
              ("F#5 A5:.5 F#5:.5 E5 C#5", "F#m"), ("D5 F#5:.5 D5:.5 C#5 A4", "D:2 A:2"),
              ("B4:.5 C#5:.5 D5:.5 E5:.5 F#5:.5 G#5:.5 A5:.5 B5:.5", "Bm:2 E:2"), ("A5:3 -", "A")]},
        [("A", "brass", 0), ("A", "square", 0)], chord_sound="pluck", swing=0.16),
    "competition-2": Tune(120, 4, "march", "k.s.k.s.k.s.ksss", {
        "A": [("F4:.5 Bb4:.5 D5:.5 F5:.5 F5 D5", "Bb"), ("Eb5:.5 F5:.5 G5:.5 Eb5:.5 C5:2", "Eb:2 F:2"),
              ("D5:.5 Eb5:.5 F5:.5 D5:.5 Bb4 D5", "Bb"), ("C5:.5 D5:.5 Eb5:.5 C5:.5 A4:2", "Cm:2 F:2"),
              ("Bb4:.5 D5:.5 F5:.5 Bb5:.5 Bb5 F5", "Bb"), ("G5:.5 A5:.5 Bb5:.5 G5:.5 Eb5:2", "Eb"),
              ("F5:.5 G5:.5 F5:.5 Eb5:.5 D5 C5", "Bb:2 F:2"), ("Bb4:2 -:2", "Bb")]},
        [("A", "brass", 0), ("A", "flute", 12)], chord_sound="brass"),
}


def cue(notes, sound, loudness=-18.0):
    """A short sound played once: (MIDI note, start, length) in seconds on one instrument."""
    out = np.zeros(int((max(start + held for _, start, held in notes) + 0.6) * RATE))
    for note, start, held in notes:
        t = np.arange(len(out) - int(start * RATE)) / RATE
        out[int(start * RATE):] += INSTRUMENTS[sound](440.0 * 2 ** ((note - 69) / 12), t, held)
    out *= 10 ** (loudness / 20) / max(1e-9, np.sqrt(np.mean(out[:int(0.2 * RATE)] ** 2)))
    return out / max(1.0, np.abs(out).max() / 0.9)


# The cues: a soft low knock for a click the game does not take (it says nothing about the
# answer), and a light two-note chime for a question picked for another player.
CUES = {
    "refused": lambda: cue([(midi("G2"), 0, 0.05)], "marimba"),
    "picked": lambda: cue([(midi("E5"), 0, 0.08), (midi("A5"), 0.09, 0.12)], "bell"),
}


def write(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(np.round(samples * 32767).astype("<i2").tobytes())


def main(args):
    if args == ["--list"]:
        print("\n".join(list(TUNES) + list(CUES)))
        return 0
    if len(args) != 2 or args[0] not in TUNES and args[0] not in CUES:
        print("usage: make-music.py TUNE OUT.wav (TUNE one of: " + ", ".join(list(TUNES) + list(CUES)) + ")",
              file=sys.stderr)
        return 2
    if args[0] in CUES:
        write(args[1], CUES[args[0]]())
    else:
        write(args[1], TUNES[args[0]].render(seed=sorted(TUNES).index(args[0])))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
