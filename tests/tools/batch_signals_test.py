#!/usr/bin/env python3
"""A batch ended by SIGINT, SIGTERM or SIGHUP leaves its output at the end of a line: its
reader is a pipe of one page that it has filled, so that the batch is stopped in the middle of a
write when the signal comes. Each signal three times; the batch must end by the signal, and what
came through the pipe must be whole lines (or nothing).

usage: batch_signals_test.py BUILD-DIR"""
import fcntl
import os
import select
import signal
import subprocess
import sys
import tempfile
import termios
import time

F_SETPIPE_SZ = getattr(fcntl, "F_SETPIPE_SZ", 1031)
F_GETPIPE_SZ = getattr(fcntl, "F_GETPIPE_SZ", 1032)
DEADLINE = 120  # seconds for the pipe to fill: a margin for a busy machine


def pipe_bytes(fd):
    return int.from_bytes(fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"), sys.byteorder)


def one_run(program, words, numbers, ending):
    """What failed, or None."""
    read_end, write_end = os.pipe()
    fcntl.fcntl(write_end, F_SETPIPE_SZ, 4096)
    size = fcntl.fcntl(write_end, F_GETPIPE_SZ)
    with open(numbers, "rb") as given:
        run = subprocess.Popen(
            [program, "--phrases", "--all", "--digits", "none", "--word-list", words, "-"],
            stdin=given, stdout=write_end, stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        # Nothing read: the batch fills the pipe and waits in its write.
        received = b""
        start = time.monotonic()
        while pipe_bytes(read_end) < size:
            if run.poll() is not None or time.monotonic() - start > DEADLINE:
                return "the pipe was not filled"
            select.select([], [], [], 0.01)
        run.send_signal(ending)
        while True:
            part = os.read(read_end, 65536)
            if not part:
                break
            received += part
        status = run.wait()
    finally:
        os.close(read_end)
        if run.poll() is None:
            run.kill()
            run.wait()
    if status != -ending:
        return f"status {status}, not ended by the signal"
    if received and not received.endswith(b"\n"):
        return f"{len(received)} bytes, the last line cut: {received[-30:]!r}"
    return None


def main():
    program = os.path.join(sys.argv[1], "digilex")
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        words = os.path.join(scratch, "words")
        with open(words, "w") as out:
            out.write("a\nb\nc\nad\nbe\ncf\n")
        numbers = os.path.join(scratch, "numbers")
        with open(numbers, "w") as out:
            # 3^20 phrases each: far more than a pipe holds
            out.write("22222222222222222222\n" * 100)
        for ending in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            for attempt in range(3):
                failed = one_run(program, words, numbers, ending)
                if failed:
                    print(f"FAIL: {ending.name}, try {attempt + 1}: {failed}", file=sys.stderr)
                    failures += 1
    if failures:
        print(f"{failures} check(s) failed", file=sys.stderr)
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
