#!/bin/sh
# scripts/plot-layers draws an example's layers as a PNG of the promised
# size with the layers' colours in it; run in process, its figures carry the
# header's column names, a scale an axis unless --equal-axes, the polygons
# of a 2-d file's layers, and no label over another; it refuses mismatched
# input with one line on standard error and a non-zero status.
# Usage: plot_layers_test.sh SOURCE_DIR [HULLPEEL_DIRECT]
set -u
source=$1
shift
python=/usr/bin/python3
[ -x "$python" ] || { echo "SKIP: $python is missing"; exit 77; }
"$python" -c 'import matplotlib' 2>/dev/null || { echo "SKIP: matplotlib is missing for $python (scripts/setup installs python3-matplotlib)"; exit 77; }
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
exec "$python" - "$source" "$work" "$@" <<'PY'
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
def refused(what, arguments, status=1):
    out = os.path.join(work, "bad.png")
    run = subprocess.run([plot] + arguments + [out], capture_output=True, text=True)
    lines = run.stderr.splitlines()
    check(run.returncode == status, "%s: status %d, expected %d" % (what, run.returncode, status))
    if status == 1:
        check(len(lines) == 1 and lines[0].startswith("plot-layers: "), "%s: stderr %r" % (what, run.stderr))
    else:
        check(lines[:1] and lines[0].startswith("usage: plot-layers"), "%s: stderr %r" % (what, run.stderr))
    check(not os.path.exists(out), "%s: a picture was written" % what)

for what, points, layers in mismatched:
    refused(what, [points, layers])

# A square of side 4 around a square of side 1 around their centre, and a
# square around three collinear points: layers 0, 1 and 2 by construction.
squares = write("squares.csv", "a,0,0\nb,4,0\nc,0,4\nd,4,4\ne,1,1\nf,2,1\ng,1,2\nh,2,2\ni,1.5,1.5\n")
squares_layers = write("squares.layers", "0\n0\n0\n0\n1\n1\n1\n1\n2\n")
SQUARES = [{(0, 0), (4, 0), (0, 4), (4, 4)}, {(1, 1), (2, 1), (1, 2), (2, 2)}]
collinear = write("collinear.csv", "a,0,0\nb,4,0\nc,0,4\nd,4,4\ne,1,2\nf,2,2\ng,3,2\n")
collinear_layers = write("collinear.layers", "0\n0\n0\n0\n1\n2\n1\n")
# Degrees and kilometres, as an earthquake catalogue has them.
quake_rows = [(-38 + (i * 7) % 27, 165 + (i * 11) % 24, 40 + (i * 37) % 640) for i in range(60)]
quakes_text = "".join("q%d,%.2f,%.2f,%d\n" % ((i,) + row) for i, row in enumerate(quake_rows))
quake_spans = [max(column) - min(column) for column in zip(*quake_rows)]
QUAKE_BOX = sorted(span / max(quake_spans) for span in quake_spans)
quakes = write("quakes.csv", '"","lat","long","depth"\n' + quakes_text)
quakes_layers = write("quakes.layers", "".join("%d\n" % (i % 3) for i in range(60)))
torus = os.path.join(examples, "noisy-torus.csv")
torus_mesh = os.path.join(work, "torus.ply")
squares_mesh = os.path.join(work, "squares.ply")
torus_spans = [max(c) - min(c) for c in zip(*(map(float, line.split(",")[1:]) for line in open(torus)))]
TORUS_BOX = sorted(span / max(torus_spans) for span in torus_spans)
geyser = os.path.join(examples, "geyser.csv")
geyser_layers = os.path.join(work, "geyser.layers")
direct = sys.argv[3] if len(sys.argv) > 3 else None

# (what, arguments, the points panel's axis names, title words, its scales:
# "each" or "one" (for 3-d points, the box's sides in order), the polygons
# drawn: each as its set of corners)
FIGURES = [
    ("a 2-d file as contours", [squares, squares_layers], ["x", "y"], "contours", "each", SQUARES),
    ("a 2-d file at one scale", ["--equal-axes", squares, squares_layers], ["x", "y"], "contours", "one", SQUARES),
    ("a collinear layer as a segment", [collinear, collinear_layers], ["x", "y"], "contours", "each",
     [{(0, 0), (4, 0), (0, 4), (4, 4)}, {(1, 2), (3, 2)}]),
    ("a header as R writes it, mixed units", ["--header", quakes, quakes_layers], ["lat", "long", "depth"],
     "points", [1.0, 1.0, 1.0], None),
    ("mixed units at one scale: a needle", ["--equal-axes", "--header", quakes, quakes_layers], ["", "", "depth"],
     "lat and long to scale", QUAKE_BOX, None),
    ("the ball without a header", [os.path.join(examples, "random-ball.csv"),
                                   os.path.join(examples, "random-ball.layers")], ["x", "y", "z"], "points",
     [1.0, 1.0, 1.0], None),
    ("the README's contours", ["--header", geyser, geyser_layers], ["eruption (min)", "waiting (min)"], "contours",
     "each", None),
    ("the README's shells", ["--equal-axes", "--mesh", torus_mesh], ["x", "y", "z"], "shells", TORUS_BOX, None),
    ("a 2-d file's mesh as contours", ["--mesh", squares_mesh], ["x", "y"], "contours", "each", SQUARES),
]

try:
    import scipy.spatial  # noqa: F401 (the contours need it)
    have_scipy = True
except ImportError:
    have_scipy = False
    print("note: the 2-d rows are skipped: python3-scipy is missing (scripts/setup installs it)")
if direct:
    with open(geyser_layers, "w") as f:
        subprocess.run([direct, "--header", geyser], stdout=f, check=True)
    subprocess.run([direct, "--hulls", torus_mesh, torus], stdout=subprocess.DEVNULL, check=True)
    subprocess.run([direct, "--hulls", squares_mesh, squares], stdout=subprocess.DEVNULL, check=True)
else:
    print("note: the README's pictures are not drawn: no hullpeel-direct was given")

import contextlib, importlib.machinery, importlib.util, io
import matplotlib.pyplot as plt
from matplotlib.text import Text
loader = importlib.machinery.SourceFileLoader("plot_layers", plot)
plot_layers = importlib.util.module_from_spec(importlib.util.spec_from_loader("plot_layers", loader))
loader.exec_module(plot_layers)

def overlapping_texts(fig):
    """Pairs of drawn texts whose boxes overlap by more than a pixel. Only
    the texts drawn count: an axis keeps labels of ticks beyond its limits,
    undrawn, where the last drawing left them."""
    boxes, draw = [], Text.draw
    def recording(text, renderer):
        draw(text, renderer)
        if text.get_visible() and text.get_text().strip():
            boxes.append((text.get_text(), text.axes, text.get_window_extent(renderer)))
    Text.draw = recording
    try:
        fig.canvas.draw()
    finally:
        Text.draw = draw
    def meet(p, q):
        return min(p.x1, q.x1) - max(p.x0, q.x0) > 1 and min(p.y1, q.y1) - max(p.y0, q.y0) > 1
    pairs = [(a, b) for i, (a, _, p) in enumerate(boxes) for b, _, q in boxes[i + 1:] if meet(p, q)]
    # A panel's text inside another flat panel (the bar chart, a colour
    # bar); a 3-d panel's own box is its whole cell, blank margins and all.
    renderer = fig.canvas.get_renderer()
    pairs += [(a, "the panel %r" % (axes.get_title() or axes.get_ylabel())) for a, owner, p in boxes
              for axes in fig.axes if axes is not owner and axes.name != "3d"
              and meet(p, axes.get_window_extent(renderer))]
    return pairs

def corner_sets(axes):
    """The closed lines of a panel, each as its set of corners."""
    drawn = []
    for line in axes.get_lines():
        xy = [tuple(map(float, p)) for p in line.get_xydata()]
        if len(xy) > 1 and xy[0] == xy[-1]:
            drawn.append(set(xy))
    return drawn

for what, arguments, names, title, scales, polygons in FIGURES:
    if len(names) == 2 and not have_scipy or (geyser in arguments or torus_mesh in arguments or squares_mesh in arguments) and not direct:
        continue
    plt.close("all")
    out = os.path.join(work, "figure.png")
    said = io.StringIO()
    with contextlib.redirect_stderr(said):
        status = plot_layers.main(["plot-layers"] + arguments + [out])
    check(status == 0 and said.getvalue() == "", "%s: status %d, stderr %r" % (what, status, said.getvalue()))
    if status != 0:
        continue
    fig = plt.figure(plt.get_fignums()[-1])  # the script leaves its figure open
    panel = fig.axes[0]
    shown = [panel.get_xlabel(), panel.get_ylabel()] + ([panel.get_zlabel()] if len(names) == 3 else [])
    check(shown == names, "%s: axis names %r, expected %r" % (what, shown, names))
    check(title in panel.get_title(), "%s: title %r" % (what, panel.get_title()))
    bars = fig.axes[-1]
    check((bars.get_xlabel(), bars.get_ylabel()) == ("layer", "number of points"), "%s: the bar chart's names" % what)
    if len(names) == 3:
        box = panel.get_box_aspect()
        share = sorted(float(b / max(box)) for b in box)
        check(all(abs(a - b) < 1e-9 for a, b in zip(share, scales)),
              "%s: box %r, expected %r" % (what, share, scales))
    else:
        aspect = panel.get_aspect()
        check((aspect == "auto") == (scales == "each"), "%s: aspect %r with %s scale" % (what, aspect, scales))
    if polygons is not None:
        drawn = corner_sets(panel)
        check(sorted(map(sorted, drawn)) == sorted(map(sorted, polygons)),
              "%s: polygons %r, expected %r" % (what, drawn, polygons))
    overlaps = overlapping_texts(fig)
    check(not overlaps, "%s: texts over each other: %r" % (what, overlaps))
    size = (1500, 550) if "shells" in title else (1200, 550)
    with open(out, "rb") as f:
        check(struct.unpack(">II", f.read(24)[16:24]) == size, "%s: not %d x %d" % ((what,) + size))
plt.close("all")

# The README's example file is the generator's output for its seed.
made = subprocess.run([os.path.join(source, "scripts", "make-geyser"), "11", "272"], capture_output=True, text=True)
check(made.returncode == 0 and made.stdout == open(geyser).read(),
      "make-geyser 11 272 differs from examples/geyser.csv")

# (what, arguments before OUT.png, status)
WRONG = [
    ("a 2-d file's layers one short", [squares, write("short2.layers", "0\n0\n0\n0\n1\n1\n1\n1\n")], 1),
    ("a 2-d point in two layers", [write("copies.csv", "a,0,0\nb,4,0\nc,0,4\nd,1,1\ne,0,0\n"),
                                   write("copies.layers", "0\n0\n0\n1\n1\n")], 1),
    ("three numbers after two", [write("mixed.csv", "a,0,0\nb,4,0,1\n"), squares_layers], 1),
    ("one number a line", [write("one.csv", "a,0\nb,4\n"), squares_layers], 1),
    ("four numbers a line", [write("four.csv", "a,0,0,0,0\n"), squares_layers], 1),
    ("a header naming two columns of three", ["--header", write("names.csv", "id,lat,long\n" + quakes_text),
                                              quakes_layers], 1),
    ("only a header", ["--header", write("only.csv", "id,x,y\n"), squares_layers], 1),
    ("--header with a mesh", ["--header", "--mesh", write("m.ply", "ply\n")], 2),
    ("an unknown option", ["--equal", squares, squares_layers], 2),
    ("an option twice", ["--header", "--header", quakes, quakes_layers], 2),
]
for what, arguments, status in WRONG:
    refused(what, arguments, status)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
PY
