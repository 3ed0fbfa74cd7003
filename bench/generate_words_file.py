#!/usr/bin/env python3
"""Writes a words file of about MEGABYTES whose words never fit NUMBER, in one of three shapes:

  random   random capitals, 5 to 30 letters, CR LF line ends
  italian  the words of SOURCE (a words file as digilex-words writes it: CR LF, code page 437,
           accented vowels as vowel and apostrophe), over and over
  blank    the random words of "random", with a blank before each CR LF

usage: generate_words_file.py OUTPUT MEGABYTES NUMBER [SHAPE [SOURCE]]
"""
import random
import sys

KEYS = {"0": "_", "1": "_", "2": "ABC", "3": "DEF", "4": "GHI", "5": "JKL", "6": "MNO",
        "7": "PQRS", "8": "TUV", "9": "WXYZ"}


def fits(word, number):
    if len(word) > len(number):
        return False
    for start in range(len(number) - len(word) + 1):
        if all(c in KEYS[number[start + k]] for k, c in enumerate(word)):
            return True
    return False


def random_words(number):
    # A pool of half a million words, over and over: generating every word of a gigabyte anew
    # takes minutes, and the program reads the pool no differently from fresh words.
    rng = random.Random(2001)
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    pool = []
    while len(pool) < 500_000:
        word = "".join(rng.choices(letters, k=rng.randint(5, 30)))
        if not fits(word, number):
            pool.append(word.encode("ascii"))
    while True:
        yield from pool


def listed_words(source, number):
    with open(source, "rb") as f:
        words = [w for w in f.read().split(b"\r\n") if w and not fits(w.decode("latin-1"), number)]
    while True:
        yield from words


def main():
    output, megabytes, number = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    shape = sys.argv[4] if len(sys.argv) > 4 else "random"
    if shape == "italian":
        words = listed_words(sys.argv[5], number)
        line_end = b"\r\n"
    elif shape in ("random", "blank"):
        words = random_words(number)
        line_end = b" \r\n" if shape == "blank" else b"\r\n"
    else:
        sys.exit(f"unknown shape {shape!r}: random, italian or blank")
    target = int(megabytes * 1_000_000)
    written = count = 0
    with open(output, "wb") as out:
        chunk = []
        while written < target:
            line = next(words) + line_end
            chunk.append(line)
            written += len(line)
            count += 1
            if len(chunk) == 100_000:
                out.write(b"".join(chunk))
                chunk = []
        out.write(b"".join(chunk))
    print(f"{shape}: {count} words, {written} bytes", file=sys.stderr)


if __name__ == "__main__":
    main()
