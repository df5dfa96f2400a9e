#!/usr/bin/env python3
"""Raises one value in every parameter file of a folder, and checks each
file written with inspect before it replaces the old one:

    python3 raise_value.py FOLDER FIELD STEP

adds STEP to the number FIELD ("BLANK_WIDTH", "RESOLUTION[2]") of every
FOLDER/*.dot. A file that cannot take the new value is left as it was."""

import os
import pathlib
import sys

import pincomp


def raise_value(path, field, step):
    """The bytes of the file at `path` with `field` raised by `step`."""
    dot = pincomp.read(path.read_bytes(), str(path))
    old = dot.get(field).number
    dot.set(field, str(old + step))
    data = dot.write()
    # Command d reads the new file, and finds the new value in it.
    report = pincomp.inspect(data, str(path))
    value = next(f["value"] for f in report["fields"] if f["name"] == dot.get(field).field)
    if report["status"] != 0 or value != str(old + step):
        raise ValueError("inspect finds %s=%s: %s" % (field, value, report["message"]))
    return old, data


def main(folder, field, step):
    failed = 0
    for path in sorted(pathlib.Path(folder).glob("*.dot")):
        try:
            old, data = raise_value(path, field, step)
        except (pincomp.Error, ValueError) as error:
            print("%s: %s" % (path, error), file=sys.stderr)
            failed += 1
            continue
        written = path.with_name(path.name + ".new")
        written.write_bytes(data)
        os.replace(written, path)
        print("%s: %s %d -> %d" % (path, field, old, old + step))
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: raise_value.py FOLDER FIELD STEP")
    sys.exit(main(sys.argv[1], sys.argv[2], int(sys.argv[3])))
