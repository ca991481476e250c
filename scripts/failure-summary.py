#!/usr/bin/env python3
"""Prints, for each test that failed in a CTest run, its name and the lines
that say why: a test's failed expectations, a sanitizer's report, the last
words of an end-to-end script. A run's log may be long; this keeps the
reasons within a few lines, so that whoever reads only the end of the log
sees them.

Usage: failure-summary.py <build folder> [most lines]
"""
import re
import sys
from pathlib import Path

WHY = re.compile(
    r"(: Failure$|^\[  FAILED  \] .*\(\d+ ms\)$|ERROR: \w+Sanitizer|^SUMMARY: |runtime error: |"
    r"Sanitizer has encountered a fatal error|\(the screen: |^C\+\+ exception|Exception: |Timeout)")


def failed_tests(log):
    """Yields (name, output lines) of each failed test in a LastTest.log."""
    name, output, inside = None, [], False
    for line in log.splitlines():
        header = re.match(r"^\d+/\d+ Test: (.*)$", line)
        if header:
            name, output, inside = header.group(1), [], False
        elif line.startswith("Output:"):
            inside = True
        elif line == "<end of output>":
            inside = False
        elif line.startswith("Test Failed"):
            if name is not None:
                yield name, output
            name = None
        elif line.startswith("Test Passed"):
            name = None
        elif inside and not line.startswith("----------"):
            output.append(line)


def reasons(output):
    """The lines of one test's output that say why it failed."""
    kept = []
    for at, line in enumerate(output):
        if WHY.search(line):
            kept.append(line)
            if line.endswith(": Failure"):
                kept.extend(output[at + 1:at + 4])
    if not kept:
        kept = [line for line in output if line.strip()][-4:]
    return list(dict.fromkeys(kept))


def main():
    folder = Path(sys.argv[1])
    most = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    log = folder / "Testing" / "Temporary" / "LastTest.log"
    if not log.is_file():
        return
    lines = []
    for name, output in failed_tests(log.read_text(errors="replace")):
        lines.append(f"{name}:")
        lines.extend("  " + line[:300] for line in reasons(output))
    if len(lines) > most:
        lines = lines[:most - 1] + [f"  ... and {len(lines) - most + 1} more lines in {log}"]
    print("\n".join(lines))


if __name__ == "__main__":
    main()
