#!/usr/bin/env bash
# Fills fuzz/corpus/<target>/ from the project's own data, so each fuzz run
# starts from real inputs rather than from nothing: the golden documents and
# stored construct bodies under tests/data, clipboard payloads made from those
# bodies, the expressions and JSON texts the parser tests read, the fixed
# runs of the edit sequences' unit test, and the pictures those documents
# hold and gnuplot's picture of a plot. With a build folder as argument, the
# documents its tests wrote (the page of every construct, the document the
# editing end-to-end test typed and saved) are added too.
# Usage: bash scripts/seed-fuzz.sh [build-folder]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exec python3 - "$root" "${1:-}" <<'PY'
import os, re, shutil, struct, subprocess, sys, zlib

root, build = sys.argv[1], sys.argv[2]
data = os.path.join(root, "tests", "data")
corpus = os.path.join(root, "fuzz", "corpus")

def put(target, name, content):
    folder = os.path.join(corpus, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(content)

def read(path):
    with open(path, "rb") as f:
        return f.read()

# Whole documents, as saved.
for name in sorted(os.listdir(data)):
    if name.endswith(".tvdc"):
        put("document_reader", name, read(os.path.join(data, name)))
if build:
    for rel in ("constructs.tvdc", "e2e/editing/typed.tvdc"):
        path = os.path.join(build, rel)
        if os.path.exists(path):
            put("document_reader", "written_" + os.path.basename(rel), read(path))

# Documents of the older format, as the legacy reader's tests generate them.
legacy = os.path.join(data, "legacy")
if os.path.isdir(legacy):
    for name in sorted(os.listdir(legacy)):
        put("legacy_reader", name, read(os.path.join(legacy, name)))

# The private clipboard flavour: stream version, writer identity, put counter,
# then the clipping (its version, the payload tag and the payload body). A
# stored construct (version, then the element) becomes a one-element text
# payload; a stored payload body goes under its own tag.
def clipping(version, tag, body):
    return version + struct.pack("<QiI", 0x5eed, 1, struct.unpack("<I", version)[0]) + tag + body

math = os.path.join(data, "math")
for name in sorted(os.listdir(math)):
    stored = read(os.path.join(math, name))
    version, rest = stored[:4], stored[4:]
    base = name[:-len(".bin")]
    if base.endswith("-payload"):
        put("clipboard_reader", base, clipping(version, base[:4].encode(), rest))
    else:
        put("clipboard_reader", "text-" + base, clipping(version, b"Text", struct.pack("<i", 1) + rest))
        # The reader of stored elements under test as a one-element group.
        put("stream_reader", "group-" + base, version + struct.pack("<i", 1) + rest)

# Expression trees in their JSON form: the texts the JSON tests read.
tests = read(os.path.join(root, "tests", "mathmodel", "JSONTest.cpp")).decode("utf-8")
for i, text in enumerate(sorted(set(re.findall(r'R"\((.*?)\)"', tests)))):
    put("json_reader", "test-%02d.json" % i, text.encode("utf-8"))

# Component lists for the math parser target, which reads a byte below 0xE0
# as the character at that place in its table: the texts of the math parser's
# tests, character by character (characters outside the table are left out).
table = "xyabnkf0123456789.+-/^!()[],=<> \t_orsinc\u03b1\u03c0\u221e\u2264\u2265\u2192\u00d7"
tests = read(os.path.join(root, "tests", "parsers", "PMathParserTest.cpp")).decode("utf-8")
texts = sorted(set(re.findall(r'\{"((?:[^"\\]|\\.)*)", "', tests)))
for i, text in enumerate(texts):
    encoded = bytes(table.index(c) for c in text if c in table)
    if encoded:
        put("math_parser", "test-%02d" % i, encoded)

# Runs of edits: the fixed runs of tests/edit/RandomEditLayoutTest.cpp. An
# input is a byte of flags (1: the tall document, 2: the view on the screen),
# the most steps as two bytes, lowest first, then the choices: the numbers of
# the seed's Mersenne twister (std::mt19937), four bytes each, lowest first.
def mt19937(seed):
    state = [seed & 0xffffffff]
    for i in range(1, 624):
        state.append((1812433253 * (state[-1] ^ (state[-1] >> 30)) + i) & 0xffffffff)
    index = 624
    while True:
        if index == 624:
            for i in range(624):
                y = (state[i] & 0x80000000) | (state[(i + 1) % 624] & 0x7fffffff)
                state[i] = state[(i + 397) % 624] ^ (y >> 1) ^ (0x9908b0df if y & 1 else 0)
            index = 0
        y = state[index]
        index += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9d2c5680
        y ^= (y << 15) & 0xefc60000
        y ^= y >> 18
        yield y

# The flags: the tall document on the screen, and the version of the steps
# above them (tests/edit/EditRun.h); seeds 1 to 6 are of the first version.
for seed, tall, version in ((1, False, 0), (2, False, 0), (3, False, 0), (4, False, 0),
                            (5, True, 0), (6, True, 0),
                            (7, False, 1), (8, False, 1), (9, False, 1), (10, False, 1),
                            (11, True, 1), (12, True, 1),
                            (16, False, 2), (31, False, 2)):
    choices = bytearray()
    numbers = mt19937(seed)
    while len(choices) < 6000:
        choices += struct.pack("<I", next(numbers))
    flags = (3 if tall else 0) | version << 2
    put("edit_sequences", "fixed-run-%d" % seed,
        bytes([flags]) + struct.pack("<H", 300) + bytes(choices[:6000]))

# Plot pictures: every PNG the documents and stored bodies under tests/data
# hold (the plots' and pictures' own), cut out whole by walking its chunks.
def pngs(content):
    signature = b"\x89PNG\r\n\x1a\n"
    at = content.find(signature)
    while at >= 0:
        end = at + 8
        while end + 8 <= len(content):
            length = struct.unpack(">I", content[end:end + 4])[0]
            kind = content[end + 4:end + 8]
            end += 12 + length
            if kind == b"IEND":
                if end <= len(content):
                    yield content[at:end]
                break
        at = content.find(signature, at + 8)

seen = []
for folder, _, names in sorted(os.walk(data)):
    for name in sorted(names):
        for i, png in enumerate(pngs(read(os.path.join(folder, name)))):
            if png not in seen:
                seen.append(png)
                put("plot_picture", "%s-%d.png" % (os.path.splitext(name)[0], i), png)
# gnuplot's picture of a plot, in the terminal Maxima's plots are drawn in.
if shutil.which("gnuplot"):
    drawn = subprocess.run(["gnuplot"], input=b"set term png giant size 1123, 842\nplot sin(x)\n",
                           capture_output=True).stdout
    if drawn.startswith(b"\x89PNG"):
        put("plot_picture", "gnuplot-sin.png", drawn)
# A picture whose header declares far more than its data holds, its check
# mended so that the reader looks at the size: what a plot refuses unread.
def declaring(png, width, height):
    body = b"IHDR" + struct.pack(">II", width, height) + png[24:29]
    return png[:12] + body + struct.pack(">I", zlib.crc32(body)) + png[33:]

if seen:
    put("plot_picture", "declares-23000x23000.png", declaring(seen[0], 23000, 23000))
    put("plot_picture", "declares-1x1000000.png", declaring(seen[0], 1, 1000000))

# Pictures whose image data the reader looks at as it inflates them: an
# interlaced one, whose seven passes each have rows of their own, and one
# whose data inflate far past what its size needs.
def grey(width, height, interlaced, extra=0):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4),
              (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    rows = b""
    for x0, y0, dx, dy in passes if interlaced else [(0, 0, 1, 1)]:
        across = len(range(x0, width, dx))
        for y in range(y0, height, dy):
            if across:
                rows += b"\0" + bytes((x * 37 + y * 11) % 256 for x in range(across))
    header = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 1 if interlaced else 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(rows + bytes(extra), 9)) + chunk(b"IEND", b""))

put("plot_picture", "interlaced-13x7.png", grey(13, 7, True))
put("plot_picture", "inflates-past-16x16.png", grey(16, 16, False, 1 << 20))

# One-line expressions: the inputs of the line parser's tests.
tests = read(os.path.join(root, "tests", "parsers", "PLineParserTest.cpp")).decode("utf-8")
for i, text in enumerate(sorted(set(re.findall(r'^\s*\{"((?:[^"\\]|\\.)*)",', tests, re.M)))):
    put("oneline_parser", "test-%02d" % i, text.encode("utf-8").decode("unicode_escape").encode("utf-8"))
PY
