#!/bin/sh
# scripts/plot-layers draws an example's layers as a PNG of the promised
# size with the layers' colours in it, and refuses mismatched input with one
# line on standard error and a non-zero status. Usage: plot_layers_test.sh SOURCE_DIR
set -u
source=$1
python=/usr/bin/python3
[ -x "$python" ] || { echo "SKIP: $python is missing"; exit 77; }
"$python" -c 'import matplotlib' 2>/dev/null || { echo "SKIP: matplotlib is missing for $python (scripts/setup installs python3-matplotlib)"; exit 77; }
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
exec "$python" - "$source" "$work" <<'PY'
import os, struct, subprocess, sys, zlib

source, work = sys.argv[1], sys.argv[2]
plot = os.path.join(source, "scripts", "plot-layers")
examples = os.path.join(source, "examples")
failures = []

def check(ok, what):
    if not ok:
        failures.append(what)

def png_pixels(path):
    """Width, height and the set of RGB(A) pixel values of an 8-bit,
    non-interlaced RGB or RGBA PNG, decoded by hand."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    pos, chunks = 8, []
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunks.append((kind, data[pos + 8:pos + 8 + length]))
        pos += 12 + length
    if chunks[0][0] != b"IHDR":
        raise ValueError("IHDR is not the first chunk")
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError("unexpected PNG format %d/%d/%d" % (depth, colour, interlace))
    raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    stride, prev, colours = width * channels, bytearray(width * channels), set()
    for row in range(height):
        start = row * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        colours.update(bytes(line[i:i + 3]) for i in range(0, stride, channels))
        prev = line
    return width, height, colours

import matplotlib
viridis = matplotlib.colormaps["viridis"] if hasattr(matplotlib, "colormaps") else matplotlib.cm.get_cmap("viridis")
def rgb(fraction):
    return bytes(round(255 * v) for v in viridis(fraction)[:3])

# The ball has layers 0 to 6; the duplicates set prints fewer lines than it
# has points. The bars of the first and last layer are drawn in the ends of
# the colour scale, so both colours must be in the picture.
for name in ("random-ball", "duplicates"):
    out = os.path.join(work, name + ".png")
    run = subprocess.run([plot, os.path.join(examples, name + ".csv"),
                          os.path.join(examples, name + ".layers"), out],
                         capture_output=True, text=True)
    check(run.returncode == 0 and run.stderr == "", "%s: status %d, stderr %r" % (name, run.returncode, run.stderr))
    try:
        width, height, colours = png_pixels(out)
    except (OSError, ValueError, zlib.error) as e:
        check(False, "%s: not a valid PNG: %s" % (name, e))
        continue
    check((width, height) == (1200, 550), "%s: size %dx%d, expected 1200x550" % (name, width, height))
    check(len(colours) > 1, "%s: a single colour" % name)
    for fraction in (0.0, 1.0):
        near = any(max(abs(p - q) for p, q in zip(c, rgb(fraction))) <= 2 for c in colours)
        check(near, "%s: no pixel of the layer colour %s" % (name, rgb(fraction).hex()))

def write(name, text):
    path = os.path.join(work, name)
    with open(path, "w") as f:
        f.write(text)
    return path

# 200 layers, as a 10^5-point set gives: a colour bar instead of a legend,
# thinned ticks, and not one warning from matplotlib.
many = write("many.csv", "".join("p%d,%d,%d,%d\n" % (i, i % 17, (i * 7) % 23, i) for i in range(2000)))
many_layers = write("many.layers", "".join("%d\n" % (i % 200) for i in range(2000)))
out = os.path.join(work, "many.png")
run = subprocess.run([plot, many, many_layers, out], capture_output=True, text=True,
                     env=dict(os.environ, PYTHONWARNINGS="always"))
check(run.returncode == 0 and run.stderr == "", "200 layers: status %d, stderr %r" % (run.returncode, run.stderr))
try:
    width, height, colours = png_pixels(out)
    check((width, height) == (1200, 550), "200 layers: size %dx%d" % (width, height))
    for fraction in (0.0, 1.0):
        near = any(max(abs(p - q) for p, q in zip(c, rgb(fraction))) <= 2 for c in colours)
        check(near, "200 layers: no pixel of the layer colour %s" % rgb(fraction).hex())
except (OSError, ValueError, zlib.error) as e:
    check(False, "200 layers: not a valid PNG: %s" % e)

ball = os.path.join(examples, "random-ball.csv")
dups = os.path.join(examples, "duplicates.csv")
dup_layers = open(os.path.join(examples, "duplicates.layers")).read()
mismatched = [
    ("the ball's layers for another file", dups, os.path.join(examples, "random-ball.layers")),
    ("one line short", ball, write("short.layers", "".join(open(os.path.join(examples, "random-ball.layers")).readlines()[:-1]))),
    ("a word among the layers", dups, write("word.layers", dup_layers.replace("1\n", "x\n", 1))),
    ("a header line among the points", write("header.csv", "name,x,y,z\n" + open(dups).read()), os.path.join(examples, "duplicates.layers")),
    ("duplicate lines split apart", dups, write("split.layers", dup_layers[:-2] + "1\n")),
    ("missing layers file", dups, os.path.join(work, "no-such.layers")),
]
for what, points, layers in mismatched:
    out = os.path.join(work, "bad.png")
    run = subprocess.run([plot, points, layers, out], capture_output=True, text=True)
    lines = run.stderr.splitlines()
    check(run.returncode != 0, "%s: status 0" % what)
    check(len(lines) == 1 and lines[0].startswith("plot-layers: "), "%s: stderr %r" % (what, run.stderr))
    check(not os.path.exists(out), "%s: a picture was written" % what)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
PY
