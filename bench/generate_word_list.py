#!/usr/bin/env python3
"""Writes a plain UTF-8 word list of COUNT words (one a line, LF) to OUTPUT, in the shape of an
Italian list: lower-case letters a-z drawn by their frequency in Italian text, 2 to 16 letters
(most of 5 to 8), about one word in twelve ending in an accented vowel (à è é ì ò ù) and a few
with one inside. Words may repeat, as in a list joined from several; the program keeps each
once. The same SEED gives the same list; 5,000,000 words make about 37.5 MB.

usage: bench/generate_word_list.py OUTPUT COUNT [SEED]"""
import random
import sys

# Letters by their share of Italian text (per mille, rounded), j k w x y rare but present.
LETTERS = "abcdefghijklmnopqrstuvwxyz"
WEIGHTS = [117, 9, 45, 37, 118, 11, 16, 15, 113, 1, 1, 65, 25, 69, 98, 31, 5, 64, 50, 56, 30,
           21, 1, 1, 1, 5]
ACCENTED = ["à", "è", "é", "ì", "ò", "ù"]
# Words by length: 2 to 16 letters.
LENGTHS = list(range(2, 17))
LENGTH_WEIGHTS = [2, 5, 10, 15, 17, 16, 12, 8, 6, 4, 2, 1.5, 0.8, 0.4, 0.3]


def words(count, rng):
    lengths = rng.choices(LENGTHS, LENGTH_WEIGHTS, k=count)
    for length in lengths:
        letters = rng.choices(LETTERS, WEIGHTS, k=length)
        draw = rng.random()
        if draw < 0.08:
            letters[-1] = rng.choice(ACCENTED)
        elif draw < 0.10:
            letters[rng.randrange(length)] = rng.choice(ACCENTED)
        yield "".join(letters)


def main():
    output, count = sys.argv[1], int(sys.argv[2])
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 2024)
    written = 0
    with open(output, "wb") as out:
        chunk = []
        for word in words(count, rng):
            chunk.append(word)
            if len(chunk) == 100_000:
                data = ("\n".join(chunk) + "\n").encode("utf-8")
                out.write(data)
                written += len(data)
                chunk = []
        if chunk:
            data = ("\n".join(chunk) + "\n").encode("utf-8")
            out.write(data)
            written += len(data)
    print(f"{count} words, {written} bytes", file=sys.stderr)


if __name__ == "__main__":
    main()
