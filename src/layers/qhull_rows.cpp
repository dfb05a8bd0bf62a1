#include "layers/qhull_rows.h"

extern "C" {
#include <libqhull_r/qhull_ra.h>
}

#include <CGAL/Gmpq.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace hullpeel {

namespace {

thread_local QhullLeftovers leftovers;

// qhull's messages go to a memory stream, never to the process's standard
// error.
struct MessageStream {
    MessageStream() : file(open_memstream(&text, &size)) {}
    ~MessageStream() {
        if (file)
            std::fclose(file);
        std::free(text);
    }
    MessageStream(const MessageStream&) = delete;
    MessageStream& operator=(const MessageStream&) = delete;
    std::string firstLine() {
        if (file)
            std::fflush(file);
        std::string all = text ? std::string(text, size) : std::string();
        size_t start = all.find("QH");
        if (start == std::string::npos)
            start = 0;
        size_t end = all.find('\n', start);
        return all.substr(start, end == std::string::npos ? std::string::npos : end - start);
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

}  // namespace

QhullLeftovers lastQhullLeftovers() { return leftovers; }

QhullResult qhullRowVertices(std::span<const double> packed, size_t dimension, std::span<const uint32_t> subset) {
    // qh_new_qhull takes the array as writable; it does not change it
    // without options that scale or project.
    std::vector<coordT> coords(packed.begin(), packed.end());
    QhullResult result;
    MessageStream messages;
    {
        QhullContext qhull(messages.file);
        qhT* qh = &qhull.context;
        char options[] = "qhull";
        result.code = qh_new_qhull(qh, static_cast<int>(dimension), static_cast<int>(subset.size()), coords.data(),
                                   False, options, nullptr, messages.file);
        if (result.code == 0) {
            std::vector<uint8_t> seen(subset.size(), 0);
            std::vector<uint32_t> vertices;
            // The vertices of the facets, as the program's "o" output names them.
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
        }
    }
    // qhull's own allocator ran out: the same failure as any other
    // allocation, not a refusal of the points.
    if (result.code == qh_ERRmem)
        throw std::bad_alloc();
    if (result.code != 0)
        result.message = messages.firstLine();
    return result;
}

bool affinelyIndependent(std::span<const double> packed, size_t dimension, size_t count) {
    if (count <= 1)
        return true;
    if (count - 1 > dimension)
        return false;
    // Gaussian elimination on the differences to the first row: independent
    // when every one of them gets a pivot.
    std::vector<std::vector<CGAL::Gmpq>> m(count - 1, std::vector<CGAL::Gmpq>(dimension));
    for (size_t r = 1; r < count; ++r)
        for (size_t a = 0; a < dimension; ++a)
            m[r - 1][a] = CGAL::Gmpq(packed[r * dimension + a]) - CGAL::Gmpq(packed[a]);
    size_t rank = 0;
    for (size_t column = 0; column < dimension && rank < m.size(); ++column) {
        size_t pivot = rank;
        while (pivot < m.size() && m[pivot][column] == 0)
            ++pivot;
        if (pivot == m.size())
            continue;
        std::swap(m[rank], m[pivot]);
        for (size_t r = rank + 1; r < m.size(); ++r) {
            if (m[r][column] == 0)
                continue;
            CGAL::Gmpq factor = m[r][column] / m[rank][column];
            for (size_t a = column; a < dimension; ++a)
                m[r][a] -= factor * m[rank][a];
        }
        ++rank;
    }
    return rank == m.size();
}

std::vector<uint32_t> qhullRowLayer(std::span<const double> packed, size_t dimension,
                                    std::span<const uint32_t> subset, uint32_t layer) {
    if (subset.size() <= dimension && affinelyIndependent(packed, dimension, subset.size()))
        return {subset.begin(), subset.end()};
    QhullResult result = qhullRowVertices(packed, dimension, subset);
    if (!result.vertices)
        throw QhullRefusal(layer, result.code, result.message);
    return std::move(*result.vertices);
}

}  // namespace hullpeel
