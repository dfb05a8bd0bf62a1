// The byte-level pieces every mesh file writer shares: a buffer handed to
// the file in big writes, little-endian binary values, and numbers as the
// shortest decimal that reads back to the same value.
#pragma once

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "direct/output_file.h"

inline constexpr size_t meshChunkBytes = size_t{1} << 20;

// Collects the bytes and hands them to the file in big writes.
struct MeshWriter {
    OutputFile& file;
    std::string buffer;

    void flushIfFull() {
        if (buffer.size() >= meshChunkBytes) {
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

inline void putNumber(std::string& out, double value) {
    char text[32];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

inline void putNumber(std::string& out, uint32_t value) {
    char text[16];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// A PLY int, in text or binary.
inline void putInt(std::string& out, uint32_t value, bool ascii) {
    if (ascii)
        putNumber(out, value);
    else
        putLittleEndian(out, static_cast<int32_t>(value));
}

// A vertex of a PLY or OFF file: "x y z" and a line end in text, three
// little-endian doubles in binary.
inline void putVertex(std::string& out, double x, double y, double z, bool ascii) {
    for (double c : {x, y, z}) {
        if (ascii) {
            putNumber(out, c);
            out += ' ';
        } else {
            putLittleEndian(out, c);
        }
    }
    if (ascii)
        out.back() = '\n';
}

// The header of a PLY file: the vertices as double x, y, z, the faces as
// lists with their layer, and, when there are any, the edges with theirs.
inline std::string plyHeader(bool ascii, size_t vertices, size_t faces, size_t edges) {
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
