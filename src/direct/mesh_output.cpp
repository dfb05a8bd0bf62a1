#include "direct/mesh_output.h"

#include <bit>
#include <charconv>
#include <climits>
#include <cstring>
#include <string>

#include "direct/failure_text.h"

namespace {

constexpr size_t chunkBytes = size_t{1} << 20;

// Collects the bytes and hands them to the file in big writes.
struct MeshWriter {
    OutputFile& file;
    std::string buffer;

    void flushIfFull() {
        if (buffer.size() >= chunkBytes) {
            writeOutputFile(file, buffer);
            buffer.clear();
        }
    }
    void finish() {
        writeOutputFile(file, buffer);
        buffer.clear();
    }
};

template <class T>
void putLittleEndian(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) {
        for (size_t i = 0; i < sizeof(T) / 2; ++i)
            std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
    }
    out.append(bytes, sizeof(T));
}

void putNumber(std::string& out, double value) {
    char text[32];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void putNumber(std::string& out, uint32_t value) {
    char text[16];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string plyHeader(bool ascii, size_t vertices, size_t faces, size_t edges) {
    std::string header = "ply\n";
    header += ascii ? "format ascii 1.0\n" : "format binary_little_endian 1.0\n";
    header += "element vertex " + std::to_string(vertices) + "\n";
    header += "property double x\nproperty double y\nproperty double z\n";
    header += "element face " + std::to_string(faces) + "\n";
    header += "property list uchar int vertex_indices\nproperty int layer\n";
    if (edges > 0) {
        header += "element edge " + std::to_string(edges) + "\n";
        header += "property int vertex1\nproperty int vertex2\nproperty int layer\n";
    }
    return header + "end_header\n";
}

void putInt(std::string& out, uint32_t value, bool ascii) {
    if (ascii)
        putNumber(out, value);
    else
        putLittleEndian(out, static_cast<int32_t>(value));
}

void writePly(MeshWriter& writer, bool ascii, std::span<const hullpeel::Point3> points,
              const hullpeel::LayerHulls& hulls) {
    std::string& out = writer.buffer;
    // The edge element only when there are segments: the vertices and the
    // faces are what every reader expects, and all it needs.
    out += plyHeader(ascii, points.size(), hulls.triangles.size(), hulls.segments.size());
    for (const hullpeel::Point3& p : points) {
        for (double c : {p.x, p.y, p.z}) {
            if (ascii) {
                putNumber(out, c);
                out += ' ';
            } else {
                putLittleEndian(out, c);
            }
        }
        if (ascii)
            out.back() = '\n';
        writer.flushIfFull();
    }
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

void writeOff(MeshWriter& writer, std::span<const hullpeel::Point3> points, const hullpeel::LayerHulls& hulls) {
    std::string& out = writer.buffer;
    out += "OFF\n" + std::to_string(points.size()) + " " + std::to_string(hulls.triangles.size()) + " 0\n";
    for (const hullpeel::Point3& p : points) {
        putNumber(out, p.x);
        out += ' ';
        putNumber(out, p.y);
        out += ' ';
        putNumber(out, p.z);
        out += '\n';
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

MeshFormat meshFormatFor(const std::string& name, bool ascii) {
    if (name.size() >= 4) {
        std::string end = name.substr(name.size() - 4);
        for (char& c : end)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (end == ".off")
            return MeshFormat::off;
    }
    return ascii ? MeshFormat::plyAscii : MeshFormat::plyBinary;
}

void writeMesh(OutputFile& file, MeshFormat format, std::span<const hullpeel::Point3> points,
               const hullpeel::LayerHulls& hulls) {
    if (format != MeshFormat::off && points.size() > size_t{INT_MAX})
        throw meshTooLargeFailure(file.name, points.size());
    MeshWriter writer{file, {}};
    writer.buffer.reserve(chunkBytes + 4096);
    if (format == MeshFormat::off)
        writeOff(writer, points, hulls);
    else
        writePly(writer, format == MeshFormat::plyAscii, points, hulls);
    writer.finish();
}
