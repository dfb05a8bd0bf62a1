// The qhull library in process, with the options of the qhull program's
// plain "qhull o": facets merged as qhull merges them, so the vertices are
// the ones the program would name.
extern "C" {
#include <libqhull_r/qhull_ra.h>
}

#include <cstdio>
#include <cstdlib>
#include <string>

#include "layers/hull_vertices.h"

namespace {

// qhull's messages go to a memory stream (never to the process's standard
// error), so a refusal can be reported in the caller's words.
struct MessageStream {
    MessageStream() : file(open_memstream(&text, &size)) {}
    ~MessageStream() {
        if (file)
            std::fclose(file);
        std::free(text);
    }
    std::string contents() {
        if (file)
            std::fflush(file);
        return text ? std::string(text, size) : std::string();
    }
    char* text = nullptr;
    size_t size = 0;
    FILE* file;
};

// "QH6154 qhull precision error: initial simplex is flat ..." -> the code
// and the first line.
std::string firstLineOf(const std::string& message) {
    size_t start = message.find("QH");
    if (start == std::string::npos)
        start = 0;
    size_t end = message.find('\n', start);
    return message.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

QhullResult qhullExtremePoints(std::span<const Point3> points, std::span<const uint32_t> subset) {
    std::vector<coordT> coords;
    coords.reserve(subset.size() * 3);
    for (uint32_t i : subset) {
        coords.push_back(points[i].x);
        coords.push_back(points[i].y);
        coords.push_back(points[i].z);
    }
    MessageStream messages;
    qhT context;
    qhT* qh = &context;
    qh_zero(qh, messages.file);
    char options[] = "qhull";
    int code = qh_new_qhull(qh, 3, static_cast<int>(subset.size()), coords.data(), False, options,
                            nullptr, messages.file);
    QhullResult result;
    result.code = code;
    if (code == 0) {
        std::vector<uint8_t> seen(subset.size(), 0);
        std::vector<uint32_t> vertices;
        facetT* facet;
        vertexT* vertex;
        vertexT** vertexp;
        FORALLfacets {
            FOREACHvertex_(facet->vertices) {
                int id = qh_pointid(qh, vertex->point);
                if (id >= 0 && static_cast<size_t>(id) < subset.size() && !seen[static_cast<size_t>(id)]) {
                    seen[static_cast<size_t>(id)] = 1;
                    vertices.push_back(subset[static_cast<size_t>(id)]);
                }
            }
        }
        result.vertices = std::move(vertices);
    } else {
        result.message = firstLineOf(messages.contents());
    }
    qh_freeqhull(qh, !qh_ALL);
    int curlong = 0, totlong = 0;
    qh_memfreeshort(qh, &curlong, &totlong);
    return result;
}
