/*
 * Turns the layers of a 2-d point set into PLY, OFF or GeoJSON. writePlaneMesh makes one
 * MeshWriter and hands it to the writer of the chosen format, which appends to the shared buffer,
 * calls flushIfFull as it goes and leaves the last bytes to finish. The number of rows in a
 * layer's ring decides its shape: one is a point, two a segment, three or more a closed polygon.
 */
#include "direct/plane_mesh_output.h"

#include <climits>
#include <string>

#include "direct/failure_text.h"
#include "direct/mesh_bytes.h"

namespace {

std::span<const uint32_t> ringOf(const hullpeel::LayerRings& rings, size_t k) {
    // ringStarts has one entry more than there are layers, so k + 1 is valid for the last one too:
    // starts 0, 4, 6 give layer 1 the entries 4 and 5 of ringRows.
    return std::span<const uint32_t>(rings.ringRows).subspan(rings.ringStarts[k],
                                                             rings.ringStarts[k + 1] - rings.ringStarts[k]);
}

size_t layerCount(const hullpeel::LayerRings& rings) {
    // Without the test for empty, 0 - 1 would wrap to a huge count.
    return rings.ringStarts.empty() ? 0 : rings.ringStarts.size() - 1;
}

// A ring of m corners has m edges, a segment one, a point none.
size_t edgeCount(const hullpeel::LayerRings& rings) {
    size_t edges = 0;
    for (size_t k = 0; k < layerCount(rings); ++k) {
        size_t m = ringOf(rings, k).size();
        // Each ring needs at least one row, or m - 1 wraps. The sum must equal the edges writePly
        // puts, since its header announces them beforehand.
        edges += m >= 3 ? m : m - 1;
    }
    return edges;
}

void putPosition(std::string& out, std::span<const double> xy, uint32_t row) {
    out += '[';
    // The row is widened before doubling; in 32 bits the product would wrap from row 2^31 on.
    putNumber(out, xy[2 * size_t{row}]);
    out += ',';
    putNumber(out, xy[2 * size_t{row} + 1]);
    out += ']';
}

void writeGeoJson(MeshWriter& writer, std::span<const double> xy, const hullpeel::LayerRings& rings) {
    std::string& out = writer.buffer;
    // Counted from the layer numbers, not from ring sizes: layers 0, 0, 1, 0 give 3 and 1.
    std::vector<size_t> points(layerCount(rings), 0);
    for (uint32_t k : rings.layers)
        ++points[k];
    out += "{\"type\":\"FeatureCollection\",\"features\":[";
    for (size_t k = 0; k < layerCount(rings); ++k) {
        std::span<const uint32_t> ring = ringOf(rings, k);
        out += k == 0 ? "\n" : ",\n";
        out += "{\"type\":\"Feature\",\"properties\":{\"layer\":" + std::to_string(k) +
               ",\"points\":" + std::to_string(points[k]) + "},\"geometry\":";
        if (ring.size() == 1) {
            out += "{\"type\":\"Point\",\"coordinates\":";
            putPosition(out, xy, ring[0]);
        } else if (ring.size() == 2) {
            out += "{\"type\":\"LineString\",\"coordinates\":[";
            putPosition(out, xy, ring[0]);
            out += ',';
            putPosition(out, xy, ring[1]);
            out += ']';
        } else {
            out += "{\"type\":\"Polygon\",\"coordinates\":[[";
            for (uint32_t row : ring) {
                putPosition(out, xy, row);
                out += ',';
                writer.flushIfFull();
            }
            // A GeoJSON ring ends with its first position again: corners a, b, c are written a, b,
            // c, a. The loop has already left the comma before it.
            putPosition(out, xy, ring[0]);
            out += "]]";
        }
        out += "}}";
        writer.flushIfFull();
    }
    out += "\n]}\n";
}

void writePly(MeshWriter& writer, bool ascii, std::span<const double> xy, const hullpeel::LayerRings& rings) {
    std::string& out = writer.buffer;
    const size_t rows = xy.size() / 2;
    out += plyHeader(ascii, rows, 0, edgeCount(rings));
    for (size_t i = 0; i < rows; ++i) {
        putVertex(out, xy[2 * i], xy[2 * i + 1], 0.0, ascii);
        writer.flushIfFull();
    }
    auto putEdge = [&](uint32_t from, uint32_t to, uint32_t layer) {
        for (uint32_t value : {from, to, layer}) {
            putInt(out, value, ascii);
            if (ascii)
                out += ' ';
        }
        // Replaces the space after the last value, so it must come before the flush.
        if (ascii)
            out.back() = '\n';
        writer.flushIfFull();
    };
    // The modulo closes the ring: four corners give 0-1, 1-2, 2-3, 3-0. A segment has its own
    // case, as the loop would write it twice.
    for (size_t k = 0; k < layerCount(rings); ++k) {
        std::span<const uint32_t> ring = ringOf(rings, k);
        auto layer = static_cast<uint32_t>(k);
        if (ring.size() == 2)
            putEdge(ring[0], ring[1], layer);
        else if (ring.size() >= 3)
            for (size_t i = 0; i < ring.size(); ++i)
                putEdge(ring[i], ring[(i + 1) % ring.size()], layer);
    }
}

void writeOff(MeshWriter& writer, std::span<const double> xy, const hullpeel::LayerRings& rings) {
    std::string& out = writer.buffer;
    const size_t rows = xy.size() / 2;
    // Counted first because OFF states its totals ahead of the data; the test must agree with the
    // one that skips rings below.
    size_t polygons = 0;
    for (size_t k = 0; k < layerCount(rings); ++k)
        polygons += ringOf(rings, k).size() >= 3 ? 1 : 0;
    out += "OFF\n" + std::to_string(rows) + " " + std::to_string(polygons) + " 0\n";
    for (size_t i = 0; i < rows; ++i) {
        putVertex(out, xy[2 * i], xy[2 * i + 1], 0.0, true);
        writer.flushIfFull();
    }
    for (size_t k = 0; k < layerCount(rings); ++k) {
        std::span<const uint32_t> ring = ringOf(rings, k);
        if (ring.size() < 3)
            continue;
        putNumber(out, static_cast<uint32_t>(ring.size()));
        for (uint32_t row : ring) {
            out += ' ';
            putNumber(out, row);
            writer.flushIfFull();
        }
        out += '\n';
    }
}

}  // namespace

void writePlaneMesh(OutputFile& file, MeshFormat format, std::span<const double> xy,
                    const hullpeel::LayerRings& rings) {
    const size_t rows = xy.size() / 2;
    if ((format == MeshFormat::plyAscii || format == MeshFormat::plyBinary) && rows > size_t{INT_MAX})
        throw meshTooLargeFailure(file.name, rows);
    MeshWriter writer{file, {}};
    writer.buffer.reserve(meshChunkBytes + 4096);
    if (format == MeshFormat::geoJson)
        writeGeoJson(writer, xy, rings);
    else if (format == MeshFormat::off)
        writeOff(writer, xy, rings);
    else
        writePly(writer, format == MeshFormat::plyAscii, xy, rings);
    // No writer flushes after its last append, so the end of the mesh may still be in the buffer
    // here.
    writer.finish();
}
