#include "layers/qhull_hull.h"

extern "C" {
#include <libqhull_r/qhull_ra.h>
}

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "layers/exact_hull.h"
#include "layers/hull_step.h"

namespace hullpeel {

namespace {

thread_local QhullLeftovers leftovers;

// qhull's messages go to a memory stream (never to the process's standard
// error), so a refusal can be reported in the caller's words.
struct MessageStream {
    MessageStream() : file(open_memstream(&text, &size)) {}
    ~MessageStream() {
        if (file)
            std::fclose(file);
        std::free(text);
    }
    MessageStream(const MessageStream&) = delete;
    MessageStream& operator=(const MessageStream&) = delete;
    std::string contents() {
        if (file)
            std::fflush(file);
        return text ? std::string(text, size) : std::string();
    }
    char* text = nullptr;
    size_t size = 0;
    FILE* file;
};

// One qhull context, freed on every way out of the call.
struct QhullContext {
    qhT context;
    explicit QhullContext(FILE* messages) { qh_zero(&context, messages); }
    ~QhullContext() {
        qh_freeqhull(&context, !qh_ALL);
        qh_memfreeshort(&context, &leftovers.curlong, &leftovers.totlong);
    }
    QhullContext(const QhullContext&) = delete;
    QhullContext& operator=(const QhullContext&) = delete;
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

std::vector<uint32_t> verticesOf(qhT* qh, std::span<const uint32_t> subset) {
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
    return vertices;
}

// qhull cannot hull fewer than four points at all; those are decided
// exactly, as for the exact step.
std::vector<uint32_t> qhullLayerPoints(std::span<const Point3> points, std::span<const uint32_t> subset,
                                       uint32_t layer) {
    if (subset.size() < 4)
        return exactExtremePoints(points, subset);
    QhullResult result = qhullExtremePoints(points, subset);
    if (!result.vertices)
        throw QhullRefusal(layer, result.code, result.message);
    return std::move(*result.vertices);
}

// A part may be flat where the whole is not: a refused part hands on all
// of its points.
std::vector<uint32_t> qhullPartCandidates(std::span<const Point3> points, std::span<const uint32_t> part) {
    QhullResult result = part.size() < 4 ? QhullResult{} : qhullExtremePoints(points, part);
    if (!result.vertices)
        return {part.begin(), part.end()};
    return std::move(*result.vertices);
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
    QhullResult result;
    MessageStream messages;
    {
        QhullContext qhull(messages.file);
        qhT* qh = &qhull.context;
        char options[] = "qhull";
        result.code = qh_new_qhull(qh, 3, static_cast<int>(subset.size()), coords.data(), False, options,
                                   nullptr, messages.file);
        if (result.code == 0)
            result.vertices = verticesOf(qh, subset);
    }
    if (result.code != 0)
        result.message = firstLineOf(messages.contents());
    return result;
}

std::optional<size_t> firstBeyondQhullRange(std::span<const Point3> points) {
    for (size_t i = 0; i < points.size(); ++i) {
        const Point3& p = points[i];
        if (std::fabs(p.x) > kQhullCoordinateLimit || std::fabs(p.y) > kQhullCoordinateLimit ||
            std::fabs(p.z) > kQhullCoordinateLimit)
            return i;
    }
    return std::nullopt;
}

QhullLeftovers lastQhullLeftovers() { return leftovers; }

HullStep qhullHullStep() { return {qhullLayerPoints, qhullPartCandidates}; }

}  // namespace hullpeel
