#!/usr/bin/env python3
"""Writes a words file of random capital words (CR LF line ends) that never fit the given number.

usage: generate_words_file.py OUTPUT MEGABYTES NUMBER
"""
import random
import sys

KEYS = {"0": "_", "1": "_", "2": "ABC", "3": "DEF", "4": "GHI", "5": "JKL", "6": "MNO",
        "7": "PQRS", "8": "TUV", "9": "WXYZ"}


def fits(word, number):
    for start in range(len(number) - len(word) + 1):
        if all(c in KEYS[number[start + k]] for k, c in enumerate(word)):
            return True
    return False


def main():
    output, megabytes, number = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    rng = random.Random(2001)
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    target = int(megabytes * 1_000_000)
    written = words = 0
    with open(output, "wb") as out:
        chunk = []
        while written < target:
            word = "".join(rng.choice(letters) for _ in range(rng.randint(8, 24)))
            if len(word) <= len(number) and fits(word, number):
                continue
            line = word + "\r\n"
            chunk.append(line)
            written += len(line)
            words += 1
            if len(chunk) == 100_000:
                out.write("".join(chunk).encode("ascii"))
                chunk = []
        out.write("".join(chunk).encode("ascii"))
    print(f"{words} words, {written} bytes")


if __name__ == "__main__":
    main()
