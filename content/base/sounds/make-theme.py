#!/usr/bin/env python3
"""Writes theme.wav, the demo edition's short theme tune: a cheerful melody
over a bass line, 22050 Hz mono, 16-bit. Run it again to remake the file."""
import math
import struct
import wave

RATE = 22050
BEAT = 0.25  # seconds per eighth note (120 beats a minute)

# (MIDI note, eighths); 0 is a rest.
MELODY = [(72, 1), (76, 1), (79, 2), (76, 1), (79, 1), (84, 2),
          (81, 1), (79, 1), (76, 1), (72, 1), (74, 2), (67, 2),
          (72, 1), (76, 1), (79, 2), (81, 1), (79, 1), (76, 2),
          (74, 1), (76, 1), (74, 1), (71, 1), (72, 4)]
BASS = [(48, 4), (53, 4), (55, 4), (48, 4), (48, 4), (53, 4), (55, 4), (48, 4)]


def frequency(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def voice(notes, loudness, brightness):
    samples = []
    for note, eighths in notes:
        length = int(eighths * BEAT * RATE)
        for i in range(length):
            t = i / RATE
            if note == 0:
                samples.append(0.0)
                continue
            f = frequency(note)
            envelope = min(1.0, t * 80) * math.exp(-3.0 * t)
            tone = math.sin(2 * math.pi * f * t) + brightness * math.sin(4 * math.pi * f * t)
            samples.append(loudness * envelope * tone)
    return samples


def main():
    melody = voice(MELODY, 0.45, 0.3)
    bass = voice(BASS, 0.35, 0.1)
    length = max(len(melody), len(bass))
    melody += [0.0] * (length - len(melody))
    bass += [0.0] * (length - len(bass))
    with wave.open("theme.wav", "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(
            struct.pack("<h", max(-32767, min(32767, int(30000 * (m + b) / 1.2))))
            for m, b in zip(melody, bass)))


if __name__ == "__main__":
    main()
