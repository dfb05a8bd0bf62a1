/*
 * Turns the bytes of a mesh file into a Mesh and throws at the first departure from the expected
 * layout. For PLY, the header is cut into lines and walked with one index in a fixed order; its
 * counts then drive the loops over the body, which is read as words from a stream or as raw values
 * through a cursor. OFF is read as words from start to end. Both readers also refuse data left
 * after the last element, so a wrong count shows up either way.
 */
#include "mesh_reader.h"

#include <cstring>
#include <sstream>
#include <stdexcept>

namespace {

// Returns the lines before end_header and sets end to the first byte of the body: for
// "ply\nend_header\n" the marker is at 4 and 11 bytes long, so end is 15. The first match counts,
// so bytes of a binary body cannot be taken for the marker.
std::vector<std::string> headerLines(const std::string& bytes, size_t& end) {
    const std::string marker = "end_header\n";
    size_t at = bytes.find(marker);
    if (at == std::string::npos)
        throw std::runtime_error("no end_header line");
    end = at + marker.size();
    std::vector<std::string> lines;
    std::istringstream in(bytes.substr(0, at));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Gives 200 for "element vertex 200" with the prefix "element vertex ". Callers pass an empty line
// when the header has run out, which fails the prefix test.
size_t countOf(const std::string& line, const std::string& prefix) {
    if (line.rfind(prefix, 0) != 0)
        throw std::runtime_error("expected \"" + prefix + "N\", got \"" + line + "\"");
    return std::stoul(line.substr(prefix.size()));
}

// Moves at on only after an exact match; the message counts lines from 1 and shows a missing line
// as empty.
void expectLine(const std::vector<std::string>& lines, size_t& at, const std::string& expected) {
    if (at >= lines.size() || lines[at] != expected)
        throw std::runtime_error("header line " + std::to_string(at + 1) + ": expected \"" + expected + "\", got \"" +
                                 (at < lines.size() ? lines[at] : "") + "\"");
    ++at;
}

// Binary values in file order.
struct BinaryCursor {
    // A reference, so the string must outlive the cursor.
    const std::string& bytes;
    size_t at;
    template <class T>
    T take() {
        if (at + sizeof(T) > bytes.size())
            throw std::runtime_error("the binary body ends early");
        T value;
        // Copied, not read through a cast pointer, because values are not aligned: a face takes 1
        // + 3*4 + 4 = 17 bytes. The bytes keep their order, so the host must be little-endian like
        // the file.
        std::memcpy(&value, bytes.data() + at, sizeof(T));
        at += sizeof(T);
        return value;
    }
};

}  // namespace

Mesh readPly(const std::string& bytes) {
    size_t bodyStart = 0;
    std::vector<std::string> lines = headerLines(bytes, bodyStart);
    size_t at = 0;
    expectLine(lines, at, "ply");
    Mesh mesh;
    if (at < lines.size() && lines[at] == "format ascii 1.0")
        mesh.format = "ascii";
    else if (at < lines.size() && lines[at] == "format binary_little_endian 1.0")
        mesh.format = "binary_little_endian";
    else
        throw std::runtime_error("unexpected format line");
    ++at;
    size_t vertices = countOf(at < lines.size() ? lines[at++] : "", "element vertex ");
    for (const char* line : {"property double x", "property double y", "property double z"})
        expectLine(lines, at, line);
    size_t faces = countOf(at < lines.size() ? lines[at++] : "", "element face ");
    expectLine(lines, at, "property list uchar int vertex_indices");
    expectLine(lines, at, "property int layer");
    // Stays 0 when the header ends after the faces, since the edge element is optional.
    size_t edges = 0;
    if (at < lines.size()) {
        edges = countOf(lines[at++], "element edge ");
        for (const char* line : {"property int vertex1", "property int vertex2", "property int layer"})
            expectLine(lines, at, line);
    }
    if (at != lines.size())
        throw std::runtime_error("extra header line \"" + lines[at] + "\"");

    if (mesh.format == "ascii") {
        std::istringstream in(bytes.substr(bodyStart));
        // Also reads into a string for the vertices, where it fails only at the end of the body.
        auto number = [&](auto& value) {
            if (!(in >> value))
                throw std::runtime_error("the ASCII body ends early or holds a word");
        };
        for (size_t i = 0; i < vertices; ++i) {
            std::array<double, 3> v;
            for (double& c : v) {
                // strtod, not >>, so that subnormals read back too.
                std::string word;
                number(word);
                c = std::strtod(word.c_str(), nullptr);
            }
            mesh.vertices.push_back(v);
        }
        for (size_t i = 0; i < faces; ++i) {
            int count;
            number(count);
            if (count != 3)
                throw std::runtime_error("a face of " + std::to_string(count) + " corners");
            std::array<int32_t, 3> f;
            for (int32_t& index : f)
                number(index);
            int32_t layer;
            number(layer);
            mesh.faces.push_back(f);
            mesh.faceLayers.push_back(layer);
        }
        for (size_t i = 0; i < edges; ++i) {
            std::array<int32_t, 2> e;
            int32_t layer;
            number(e[0]);
            number(e[1]);
            number(layer);
            mesh.edges.push_back(e);
            mesh.edgeLayers.push_back(layer);
        }
        std::string rest;
        // Extraction skips blanks, so a final line feed is accepted.
        if (in >> rest)
            throw std::runtime_error("bytes after the last element: " + rest);
        return mesh;
    }
    BinaryCursor cursor{bytes, bodyStart};
    // Braces evaluate their items from left to right, which keeps x, y, z in file order; the
    // arguments of a plain function call have no such order.
    for (size_t i = 0; i < vertices; ++i)
        mesh.vertices.push_back({cursor.take<double>(), cursor.take<double>(), cursor.take<double>()});
    for (size_t i = 0; i < faces; ++i) {
        if (cursor.take<uint8_t>() != 3)
            throw std::runtime_error("a face without 3 corners");
        mesh.faces.push_back({cursor.take<int32_t>(), cursor.take<int32_t>(), cursor.take<int32_t>()});
        mesh.faceLayers.push_back(cursor.take<int32_t>());
    }
    for (size_t i = 0; i < edges; ++i) {
        mesh.edges.push_back({cursor.take<int32_t>(), cursor.take<int32_t>()});
        mesh.edgeLayers.push_back(cursor.take<int32_t>());
    }
    // take() never moves past the end, so the difference cannot wrap around.
    if (cursor.at != bytes.size())
        throw std::runtime_error(std::to_string(bytes.size() - cursor.at) + " bytes after the last element");
    return mesh;
}

Mesh readOff(const std::string& bytes) {
    std::istringstream in(bytes);
    std::string word;
    Mesh mesh;
    mesh.format = "off";
    if (!(in >> word) || word != "OFF")
        throw std::runtime_error("no OFF line");
    size_t vertices, faces, edges;
    // The edge count must be present but is not used further.
    if (!(in >> vertices >> faces >> edges))
        throw std::runtime_error("no counts");
    for (size_t i = 0; i < vertices; ++i) {
        std::array<double, 3> v;
        for (double& c : v) {
            if (!(in >> word))
                throw std::runtime_error("the vertices end early");
            c = std::strtod(word.c_str(), nullptr);
        }
        mesh.vertices.push_back(v);
    }
    // Triangles are faces; a plane's layers are polygons of any count.
    for (size_t i = 0; i < faces; ++i) {
        // Signed and checked before the cast, so a negative count cannot become a huge size.
        int count;
        if (!(in >> count) || count < 3)
            throw std::runtime_error("a face of fewer than 3 corners");
        std::vector<int32_t> polygon(static_cast<size_t>(count));
        for (int32_t& corner : polygon)
            if (!(in >> corner))
                throw std::runtime_error("a face ends early");
        // A triangle goes into both lists, so polygons holds one entry for each face. The corners
        // are copied here before the move below empties the vector.
        if (count == 3)
            mesh.faces.push_back({polygon[0], polygon[1], polygon[2]});
        mesh.polygons.push_back(std::move(polygon));
    }
    if (in >> word)
        throw std::runtime_error("bytes after the last face: " + word);
    return mesh;
}
