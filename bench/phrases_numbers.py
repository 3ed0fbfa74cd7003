#!/usr/bin/env python3
"""Writes COUNT numbers in the shape of the phonecode task's input, one a line, to standard
output: each 1 to 50 symbols long, each symbol drawn evenly from the ten digits, "-" and "/".
With DIGITS (as 7-14), plain numbers instead, of that many digits each. The same SEED gives the
same numbers.

usage: bench/phrases_numbers.py COUNT [SEED [DIGITS]]"""
import random
import sys


def main():
    count = int(sys.argv[1])
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 2000)
    symbols, shortest, longest = "0123456789-/", 1, 50
    if len(sys.argv) > 3:
        symbols = "0123456789"
        shortest, longest = (int(n) for n in sys.argv[3].split("-"))
    out = sys.stdout
    lines = []
    for _ in range(count):
        length = rng.randint(shortest, longest)
        lines.append("".join(rng.choice(symbols) for _ in range(length)))
        if len(lines) == 10000:
            out.write("\n".join(lines) + "\n")
            lines = []
    if lines:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
