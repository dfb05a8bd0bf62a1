/*
 * Picks a mesh format from the file name and writes 3-d points and hulls as PLY or OFF. One of two
 * writers appends header, vertices and faces to a shared buffer, which goes to the file whenever
 * it passes about 1 MiB, with a last flush for the rest. Vertices keep the order of `points`, so
 * the row numbers in the hulls serve directly as vertex indices.
 */
#include "direct/mesh_output.h"

#include <climits>
#include <string>
#include <string_view>

#include "direct/failure_text.h"
#include "direct/mesh_bytes.h"

namespace {

void writePly(MeshWriter& writer, bool ascii, std::span<const hullpeel::Point3> points,
              const hullpeel::LayerHulls& hulls) {
    std::string& out = writer.buffer;
    // The edge element only when there are segments: the vertices and the
    // faces are what every reader expects, and all it needs.
    out += plyHeader(ascii, points.size(), hulls.triangles.size(), hulls.segments.size());
    for (const hullpeel::Point3& p : points) {
        putVertex(out, p.x, p.y, p.z, ascii);
        writer.flushIfFull();
    }
    // Field order and widths must match plyHeader. A binary face takes 17 bytes: the count byte 3,
    // three 4-byte indices and the 4-byte layer. In text, rows 0, 1, 2 on layer 5 give "3 0 1 2
    // 5".
    for (size_t i = 0; i < hulls.triangles.size(); ++i) {
        if (ascii)
            out += "3 ";
        else
            out += '\3';
        for (uint32_t row : hulls.triangles[i]) {
            putInt(out, row, ascii);
            if (ascii)
                out += ' ';
        }
        putInt(out, hulls.triangleLayers[i], ascii);
        if (ascii)
            out += '\n';
        writer.flushIfFull();
    }
    for (size_t i = 0; i < hulls.segments.size(); ++i) {
        for (uint32_t row : hulls.segments[i]) {
            putInt(out, row, ascii);
            if (ascii)
                out += ' ';
        }
        putInt(out, hulls.segmentLayers[i], ascii);
        if (ascii)
            out += '\n';
        writer.flushIfFull();
    }
}

// Always text. Segments and layer numbers are left out, and the header's third count, the edges,
// is written as 0.
void writeOff(MeshWriter& writer, std::span<const hullpeel::Point3> points, const hullpeel::LayerHulls& hulls) {
    std::string& out = writer.buffer;
    out += "OFF\n" + std::to_string(points.size()) + " " + std::to_string(hulls.triangles.size()) + " 0\n";
    for (const hullpeel::Point3& p : points) {
        putVertex(out, p.x, p.y, p.z, true);
        writer.flushIfFull();
    }
    for (const auto& triangle : hulls.triangles) {
        out += '3';
        for (uint32_t row : triangle) {
            out += ' ';
            putNumber(out, row);
        }
        out += '\n';
        writer.flushIfFull();
    }
}

}  // namespace

namespace {

// Whether `name` ends in `suffix` (lower case), in any case.
bool endsInAnyCase(const std::string& name, std::string_view suffix) {
    if (name.size() < suffix.size())
        return false;
    std::string end = name.substr(name.size() - suffix.size());
    for (char& c : end)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return end == suffix;
}

}  // namespace

// The ending wins over `ascii`: "a.OFF" gives OFF either way, and the flag only chooses between
// the PLY forms for other names.
MeshFormat meshFormatFor(const std::string& name, bool ascii) {
    if (endsInAnyCase(name, ".off"))
        return MeshFormat::off;
    if (endsInAnyCase(name, ".geojson"))
        return MeshFormat::geoJson;
    return ascii ? MeshFormat::plyAscii : MeshFormat::plyBinary;
}

void writeMesh(OutputFile& file, MeshFormat format, std::span<const hullpeel::Point3> points,
               const hullpeel::LayerHulls& hulls) {
    // putInt narrows indices to int32_t, so a larger table would wrap to negative ones. OFF prints
    // them unsigned and is exempt.
    if (format != MeshFormat::off && points.size() > size_t{INT_MAX})
        throw meshTooLargeFailure(file.name, points.size());
    MeshWriter writer{file, {}};
    // Flushes come after a whole vertex or face, so the buffer overshoots by less than one such
    // record; the extra 4096 bytes absorb that without reallocating.
    writer.buffer.reserve(meshChunkBytes + 4096);
    if (format == MeshFormat::off)
        writeOff(writer, points, hulls);
    else
        writePly(writer, format == MeshFormat::plyAscii, points, hulls);
    writer.finish();
}
