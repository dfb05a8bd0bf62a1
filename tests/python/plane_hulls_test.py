"""The layers' polygons in the plane: hullpeel-direct --hulls FILE.geojson
(in a fresh folder per case) read back by Debian's shapely, which must find
every ring valid, counter-clockwise, closed and nested, its corners the
layer's points with the file's own values; and hullpeel.layer_hulls' rings
of rows, judged by the exact reference of plane_reference.py."""
import json
import os
import random
import subprocess
import tempfile
import unittest
from fractions import Fraction

import numpy
import shapely.geometry
import shapely.validation

import fixtures
import hullpeel
import plane_reference as ref


def integer_set():
    """Rounded Gaussian data times 10: integers, so that the doubles are the
    values and shapely's own arithmetic decides nesting exactly."""
    rng = random.Random(11)
    points = [(round(rng.gauss(0, 1), 1) * 10, round(rng.gauss(0, 1), 1) * 10) for _ in range(60)]
    return [f"{int(x)},{int(y)}" for x, y in points] + ["0,0", "0,0"]


def decimal_set():
    rng = random.Random(12)
    return [f"{rng.uniform(-1, 1):.6f},{rng.uniform(-1, 1):.6f}" for _ in range(400)]


# A square around a segment and its middle: a Polygon, a LineString and a
# Point, with the values as written in another spelling.
SEGMENT_SET = ["0,0", "10,0", "10,10", "0,10", "2.0,2", "5,5", "8,8", "5,5.00", "0,0", "1e1,10"]

CASES = [("integers", integer_set()), ("six decimals", decimal_set()), ("a segment and a point", SEGMENT_SET)]


def run_hulls(lines):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "points.csv"), "w") as f:
            f.write("".join(f"p{i},{line}\n" for i, line in enumerate(lines)))
        done = subprocess.run([fixtures.direct_command(), "--hulls", "layers.geojson", "points.csv"], cwd=folder,
                              capture_output=True, text=True, timeout=120)
        if done.returncode != 0:
            raise AssertionError(done.stderr)
        with open(os.path.join(folder, "layers.geojson")) as f:
            return [int(line) for line in done.stdout.splitlines()], json.load(f)


def values(line):
    return tuple(float(field) for field in line.split(","))


class GeoJsonReadByShapely(unittest.TestCase):
    def test_one_valid_nested_feature_a_layer(self):
        for name, lines in CASES:
            with self.subTest(name):
                layers, collection = run_hulls(lines)
                self.assertEqual(collection["type"], "FeatureCollection")
                features = collection["features"]
                self.assertEqual(len(features), max(layers) + 1)
                shapes = []
                for k, feature in enumerate(features):
                    rows = [i for i, layer in enumerate(layers) if layer == k]
                    self.assertEqual(feature["type"], "Feature")
                    self.assertEqual(feature["properties"], {"layer": k, "points": len(rows)})
                    corners = {values(lines[i]) for i in rows}
                    geometry = feature["geometry"]
                    shape = shapely.geometry.shape(geometry)
                    self.assertTrue(shape.is_valid, shapely.validation.explain_validity(shape))
                    if len(corners) == 1:
                        self.assertEqual(geometry["type"], "Point")
                        self.assertEqual({tuple(geometry["coordinates"])}, corners)
                    elif len(corners) == 2:
                        self.assertEqual(geometry["type"], "LineString")
                        self.assertEqual({tuple(p) for p in geometry["coordinates"]}, corners)
                    else:
                        self.assertEqual(geometry["type"], "Polygon")
                        (ring,) = geometry["coordinates"]  # no holes
                        self.assertEqual(ring[0], ring[-1])  # closed as written
                        self.assertEqual(len(ring), len(corners) + 1)
                        self.assertEqual({tuple(p) for p in ring}, corners)
                        self.assertTrue(shape.exterior.is_ccw)
                        self.assertTrue(shape.exterior.is_simple)
                    shapes.append(shape)
                for k in range(1, len(shapes)):
                    self.assertTrue(shapes[k].covered_by(shapes[k - 1]), f"layer {k} leaves layer {k - 1}")
                if name == "a segment and a point":
                    self.assertEqual([f["geometry"]["type"] for f in features], ["Polygon", "LineString", "Point"])
                    self.assertEqual([f["properties"]["points"] for f in features], [6, 2, 2])

    def test_a_three_dimensional_file_is_refused_in_one_line(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "points.csv"), "w") as f:
                f.write("a,0,0,0\nb,1,0,0\nc,0,1,0\nd,0,0,1\n")
            done = subprocess.run([fixtures.direct_command(), "--hulls", "m.geojson", "points.csv"], cwd=folder,
                                  capture_output=True, text=True, timeout=60)
            self.assertEqual(done.returncode, 1)
            self.assertEqual(done.stdout, "")
            self.assertEqual(done.stderr, "hullpeel-direct: m.geojson: a GeoJSON file holds 2-d layers, got 3-d "
                                          "points; name a .ply or .off file for them\n")
            self.assertEqual(os.listdir(folder), ["points.csv"])


class RingsFromTheModule(unittest.TestCase):
    def test_rings_against_the_exact_reference(self):
        for name, lines in CASES[:1] + CASES[2:]:
            with self.subTest(name):
                exact = [tuple(Fraction(v) for v in line.split(",")) for line in lines]
                layer_of = ref.layers(exact)
                array = numpy.array([values(line) for line in lines])
                for threads in (1, None):
                    result = hullpeel.layer_hulls(array, threads=threads)
                    self.assertIsInstance(result, hullpeel.LayerRings)
                    self.assertEqual(result.layers.tolist(), [layer_of[p] for p in exact])
                    self.assertEqual(len(result.rings), max(layer_of.values()) + 1)
                    for k, ring in enumerate(result.rings):
                        self.assertEqual(ring.dtype, numpy.int32)
                        corners = [exact[i] for i in ring]
                        # The first row of each value, once each: the layer's points.
                        self.assertEqual([exact.index(p) for p in corners], ring.tolist())
                        self.assertEqual(set(corners), {p for p, layer in layer_of.items() if layer == k})
                        self.assertEqual(corners, ref.ring(set(corners)) if len(corners) > 2 else sorted(corners))
                        for a, b, c in zip(corners, corners[1:] + corners[:1], corners[2:] + corners[:2]):
                            if len(corners) > 2:
                                self.assertGreater(ref.cross((b[0] - a[0], b[1] - a[1]), (c[0] - a[0], c[1] - a[1])), 0)
                        if k > 0:
                            outer = {exact[i] for i in result.rings[k - 1]}
                            self.assertTrue(all(ref.holds(outer, p) for p in corners))

    def test_no_points(self):
        result = hullpeel.layer_hulls(numpy.zeros((0, 2)))
        self.assertEqual((result.layers.tolist(), result.rings), ([], []))


if __name__ == "__main__":
    unittest.main()
