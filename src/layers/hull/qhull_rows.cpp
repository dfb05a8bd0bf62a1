#include "hull/qhull_rows.h"

extern "C" {
#include <libqhull_r/qhull_ra.h>
}

#include <CGAL/Gmpq.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "hullpeel/layer_errors.h"

namespace hullpeel {

namespace {

thread_local QhullLeftovers leftovers;
thread_local const std::function<void()>* scopedCheck = nullptr;

// Within a hull, qhull calls nothing of ours but its message stream: with
// 'TF<n>' it writes a report there every n new facets, and the stream's
// writer takes that turn to call the caller's check (a hull in 8-d of 2,000
// points runs for minutes). When the check throws, the writer keeps the
// exception (it must not cross qhull's C frames) and makes qhull add no
// more points (its own 'TA' stop), so qh_new_qhull returns soon, its
// context is freed as on any return, and the exception is rethrown.
constexpr int kFacetsPerReport = 2000;
constexpr const char* kOptions = "qhull TF2000";
static_assert(kFacetsPerReport == 2000, "kOptions names the same count");

// qhull's messages go to a stream of ours, never to the process's
// standard error.
struct MessageStream {
    explicit MessageStream(const std::function<void()>* caller) : check(caller) {
        cookie_io_functions_t calls{nullptr, &MessageStream::write, nullptr, nullptr};
        file = fopencookie(this, "w", calls);
        // One write per message, so that a report is told by its start.
        if (file)
            std::setvbuf(file, nullptr, _IONBF, 0);
    }
    ~MessageStream() {
        if (file)
            std::fclose(file);
    }
    MessageStream(const MessageStream&) = delete;
    MessageStream& operator=(const MessageStream&) = delete;

    static ssize_t write(void* cookie, const char* bytes, size_t size) {
        auto* stream = static_cast<MessageStream*>(cookie);
        std::string_view message(bytes, size);
        if (message.starts_with("\nAt ")) {
            stream->report();
            return static_cast<ssize_t>(size);
        }
        try {
            stream->text.append(message);
        } catch (...) {
            // The message is lost; the exit code still tells.
        }
        return static_cast<ssize_t>(size);
    }

    void report() {
        if (!check || stopped || !qh)
            return;
        try {
            (*check)();
        } catch (...) {
            stopped = std::current_exception();
            qh->STOPadd = 1;
        }
    }

    std::string firstLine() const {
        size_t start = text.find("QH");
        if (start == std::string::npos)
            start = 0;
        size_t end = text.find('\n', start);
        return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }

    const std::function<void()>* check;
    qhT* qh = nullptr;
    std::exception_ptr stopped;
    std::string text;
    FILE* file = nullptr;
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

std::optional<size_t> firstBeyondQhullRange(std::span<const double> coordinates, size_t dimension) {
    for (size_t i = 0; i < coordinates.size(); ++i)
        if (std::fabs(coordinates[i]) > kQhullCoordinateLimit)
            return i / dimension;
    return std::nullopt;
}

ScopedQhullCheck::ScopedQhullCheck(const std::function<void()>& check) : outer(scopedCheck) { scopedCheck = &check; }

ScopedQhullCheck::~ScopedQhullCheck() { scopedCheck = outer; }

QhullResult qhullRowVertices(std::span<const double> packed, size_t dimension, std::span<const uint32_t> subset,
                             const std::function<void()>& check) {
    // qh_new_qhull takes the array as writable; it does not change it
    // without options that scale or project.
    std::vector<coordT> coords(packed.begin(), packed.end());
    QhullResult result;
    MessageStream messages(check ? &check : scopedCheck);
    if (!messages.file)
        throw std::bad_alloc();
    {
        QhullContext qhull(messages.file);
        qhT* qh = &qhull.context;
        messages.qh = qh;
        std::string options = kOptions;
        result.code = qh_new_qhull(qh, static_cast<int>(dimension), static_cast<int>(subset.size()), coords.data(),
                                   False, options.data(), nullptr, messages.file);
        messages.qh = nullptr;
        if (result.code == 0 && !messages.stopped) {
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
    if (messages.stopped)
        std::rethrow_exception(messages.stopped);
    // qhull's own out-of-memory exit is the library's out of memory.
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
                                    std::span<const uint32_t> subset, uint32_t layer,
                                    const std::function<void()>& check) {
    if (subset.size() <= dimension && affinelyIndependent(packed, dimension, subset.size()))
        return {subset.begin(), subset.end()};
    QhullResult result = qhullRowVertices(packed, dimension, subset, check);
    if (!result.vertices)
        throw QhullRefusal(layer, result.code, result.message);
    return std::move(*result.vertices);
}

QhullFacets qhullRowFacets(std::span<const double> packed, size_t dimension, const std::function<void()>& check,
                           ProposalMerging merging) {
    std::vector<coordT> coords(packed.begin(), packed.end());
    QhullFacets result;
    MessageStream messages(check ? &check : scopedCheck);
    if (!messages.file)
        throw std::bad_alloc();
    {
        QhullContext qhull(messages.file);
        qhT* qh = &qhull.context;
        messages.qh = qh;
        std::string options = merging == ProposalMerging::unmerged ? "qhull Qt Q0 TF2000" : "qhull Qt TF2000";
        const int count = static_cast<int>(packed.size() / dimension);
        result.code = qh_new_qhull(qh, static_cast<int>(dimension), count, coords.data(), False, options.data(),
                                   nullptr, messages.file);
        messages.qh = nullptr;
        if (result.code == 0 && !messages.stopped) {
            result.built = true;
            facetT* facet;
            FORALLfacets {
                if (!facet->simplicial || qh_setsize(qh, facet->vertices) != static_cast<int>(dimension) ||
                    !facet->normal) {
                    result.built = false;
                    break;
                }
                vertexT* vertex;
                vertexT** vertexp;
                FOREACHvertex_(facet->vertices) {
                    result.corners.push_back(static_cast<uint32_t>(qh_pointid(qh, vertex->point)));
                }
                result.normals.insert(result.normals.end(), facet->normal, facet->normal + dimension);
            }
        }
    }
    if (messages.stopped)
        std::rethrow_exception(messages.stopped);
    if (result.code == qh_ERRmem)
        throw std::bad_alloc();
    if (!result.built && merging == ProposalMerging::unmerged)
        return qhullRowFacets(packed, dimension, check, ProposalMerging::merged);
    return result;
}

}  // namespace hullpeel
