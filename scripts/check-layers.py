#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

The folders are the layers, bottom to top; a file may include headers of its
own layer and of the layers below it. Edges that still have to be removed are
listed, one "file -> header" per line, in an allow-list that only ever shrinks:
a listed edge that no longer exists is reported so that its line can go.
"""

import argparse
import os
import re
import sys

LAYERS = [
    "framework",
    "mathmodel",
    "document",
    "parsers",
    "math",
    "calculation",
    "drawing",
    "features",
    "export",
    "app",
]
RANK = {name: i for i, name in enumerate(LAYERS)}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")


def layer_of(path):
    """The layer a path relative to the root belongs to, or None outside them."""
    first = path.split("/", 1)[0]
    return first if first in RANK else None


def resolve(root, including, target):
    """The root-relative path an include names.

    Includes are written from the root ("document/EElement.h"); a bare or
    relative name is looked up beside the including file first.
    """
    beside = os.path.normpath(os.path.join(os.path.dirname(including), target))
    if "/" not in target or target.startswith("."):
        if os.path.exists(os.path.join(root, beside)) or "/" not in target:
            return beside
    return os.path.normpath(target)


def upward_edges(root):
    """Every (file, header) pair where the header sits in a higher layer."""
    edges = []
    for layer in LAYERS:
        top = os.path.join(root, layer)
        for folder, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                full = os.path.join(folder, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8", errors="replace") as source:
                    for line in source:
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        header = resolve(root, rel, match.group(1)).replace(os.sep, "/")
                        target_layer = layer_of(header)
                        if target_layer and RANK[target_layer] > RANK[layer]:
                            edges.append((rel, header))
    return sorted(set(edges))


def read_allowed(path):
    allowed = set()
    if not path or not os.path.exists(path):
        return allowed
    with open(path, encoding="utf-8") as listing:
        for line in listing:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            source, _, header = line.partition("->")
            allowed.add((source.strip(), header.strip()))
    return allowed


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--allow", default=os.path.join(here, "layer-allow.txt"),
                        help="file of edges still tolerated ('' for none)")
    parser.add_argument("--list", action="store_true",
                        help="print every upward edge in allow-list form and exit")
    args = parser.parse_args()

    edges = upward_edges(args.root)
    if args.list:
        for source, header in edges:
            print(f"{source} -> {header}")
        return 0

    allowed = read_allowed(args.allow)
    violations = [edge for edge in edges if edge not in allowed]
    stale = sorted(allowed - set(edges))
    for source, header in stale:
        print(f"no longer needed in the allow-list: {source} -> {header}")
    for source, header in violations:
        print(f"upward include: {source} ({layer_of(source)}) includes "
              f"{header} ({layer_of(header)})", file=sys.stderr)
    if violations:
        print(f"{len(violations)} include(s) reach a higher layer; layers bottom to top: "
              + ", ".join(LAYERS), file=sys.stderr)
        return 1
    print(f"layers clean ({len(allowed) - len(stale)} allowed edge(s) remain)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
