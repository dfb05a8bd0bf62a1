// The R functions' side in C++: R's matrices (column-major doubles) become
// the engine's rows, its results R vectors. A failure of the library comes
// back as a list naming the failure and its facts, never as a C++
// exception into R: R/messages.R words it and raises it with stop(). R's
// interrupt is looked at from the library's progress callback, on the
// calling thread, at least every few tenths of a second; Rcpp turns it
// into a C++ exception that the library rethrows, and into R's interrupt
// once the C++ frames are gone.
#include <Rcpp.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <new>
#include <string>
#include <vector>

#include "hullpeel/any_dimension.h"
#include "hullpeel/convex_layers.h"
#include "hullpeel/decimal_grid.h"
#include "hullpeel/layer_hulls.h"
#include "hullpeel/layer_rings.h"
#include "hullpeel/peeling_depth.h"
#include "hullpeel/run_settings.h"
#include "hullpeel/thread_pool.h"

using Rcpp::_;

namespace {

// threads: NA for every hardware thread, else a whole number from 1 up
// (R has checked it); more than the machine runs is that many.
hullpeel::LayerOptions optionsOf(const std::string& engine, double threads) {
    hullpeel::LayerOptions options;
    options.engine = engine == "qhull" ? hullpeel::LayerEngine::qhull : hullpeel::LayerEngine::exact;
    uint64_t requested = std::isnan(threads) ? 0 : threads >= 1.8e19 ? UINT64_MAX : static_cast<uint64_t>(threads);
    options.threads = hullpeel::usableThreads(requested);
    options.progress = [](const hullpeel::Progress&) { Rcpp::checkUserInterrupt(); };
    return options;
}

std::vector<double> rowMajor(const Rcpp::NumericMatrix& x) {
    size_t rows = x.nrow(), columns = x.ncol();
    std::vector<double> out(rows * columns);
    for (size_t j = 0; j < columns; ++j)
        for (size_t i = 0; i < rows; ++i)
            out[i * columns + j] = x[j * rows + i];
    return out;
}

std::vector<hullpeel::Point3> points3(const std::vector<double>& rows) {
    std::vector<hullpeel::Point3> out(rows.size() / 3);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = {rows[3 * i], rows[3 * i + 1], rows[3 * i + 2]};
    return out;
}

// With values = "decimal" the exact engine peels the decimal values the
// doubles stand for (their shortest decimals: what read.csv read from a
// file, what print shows), each column on one grid for every set given,
// as hullpeel-direct peels the file; "binary" keeps the doubles.
void moveOntoDecimalGrid(std::initializer_list<std::vector<double>*> sets, size_t columns, const std::string& engine,
                         const std::string& values) {
    if (values != "decimal" || engine != "exact")
        return;
    std::vector<hullpeel::AxisDigits> digits(columns);
    std::vector<std::span<const double>> spans;
    for (std::vector<double>* set : sets) {
        std::vector<hullpeel::AxisDigits> own = hullpeel::axisDigitsOf(*set, columns);
        for (size_t axis = 0; axis < columns; ++axis)
            hullpeel::takeDigits(digits[axis], own[axis]);
        spans.emplace_back(*set);
    }
    hullpeel::DecimalGrid grid = hullpeel::decimalGridOf(spans, digits);
    if (hullpeel::changesNothing(grid))
        return;
    for (std::vector<double>* set : sets)
        hullpeel::moveOntoGrid(grid, *set);
}

Rcpp::IntegerVector integers(const std::vector<uint32_t>& values, int offset = 0) {
    Rcpp::IntegerVector out(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        out[i] = static_cast<int>(values[i]) + offset;
    return out;
}

// Rows of the library (from 0) as an R matrix of row numbers (from 1).
template <size_t Width>
Rcpp::IntegerMatrix rowNumbers(const std::vector<std::array<uint32_t, Width>>& items) {
    Rcpp::IntegerMatrix out(items.size(), Width);
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = 0; j < Width; ++j)
            out(i, j) = static_cast<int>(items[i][j]) + 1;
    return out;
}

Rcpp::List failure(const char* kind) { return Rcpp::List::create(_["failure"] = kind); }

// Runs `work` and gives its value, or the failure the library threw; the
// argument named for rows is the one R calls x or data. R's interrupt and
// Rcpp's own errors pass through to Rcpp.
template <typename Work>
Rcpp::List guarded(const char* rows, size_t points, Work work) {
    try {
        return Rcpp::List::create(_["value"] = work());
    } catch (Rcpp::internal::InterruptedException&) {
        throw;
    } catch (const Rcpp::exception&) {
        throw;
    } catch (const hullpeel::NonFiniteQuery& e) {
        return Rcpp::List::create(_["failure"] = "non_finite", _["argument"] = "x", _["row"] = double(e.row) + 1);
    } catch (const hullpeel::NonFinitePoint& e) {
        return Rcpp::List::create(_["failure"] = "non_finite", _["argument"] = rows, _["row"] = double(e.row) + 1);
    } catch (const hullpeel::BeyondQhullRange& e) {
        return Rcpp::List::create(_["failure"] = "beyond_qhull_range", _["argument"] = rows,
                                  _["row"] = double(e.row) + 1, _["limit"] = e.limit);
    } catch (const hullpeel::UnsupportedDimension& e) {
        return Rcpp::List::create(_["failure"] = "dimension", _["dimension"] = double(e.dimension),
                                  _["engine"] = e.engine == hullpeel::LayerEngine::qhull ? "qhull" : "exact");
    } catch (const hullpeel::QhullRefusal& e) {
        return Rcpp::List::create(_["failure"] = "qhull_refusal", _["layer"] = double(e.layer),
                                  _["code"] = e.code, _["message"] = e.message);
    } catch (const hullpeel::TooManyPoints& e) {
        return Rcpp::List::create(_["failure"] = "too_many_points", _["points"] = double(points),
                                  _["neighbours"] = e.counted == hullpeel::TooManyPoints::Counted::neighbours,
                                  _["limit"] = double(e.limit));
    } catch (const std::bad_alloc&) {
        return Rcpp::List::create(_["failure"] = "out_of_memory", _["points"] = double(points));
    } catch (const std::exception& e) {
        return Rcpp::List::create(_["failure"] = "library", _["what"] = std::string(e.what()));
    } catch (...) {
        return failure("unknown");
    }
}

}  // namespace

// [[Rcpp::export(.hp_convex_layers)]]
Rcpp::List convexLayersCall(Rcpp::NumericMatrix x, std::string engine, double threads, std::string values) {
    return guarded("x", x.nrow(), [&] {
        std::vector<double> rows = rowMajor(x);
        moveOntoDecimalGrid({&rows}, static_cast<size_t>(x.ncol()), engine, values);
        hullpeel::PointRows points{rows, static_cast<size_t>(x.ncol())};
        return integers(hullpeel::convexLayers(points, optionsOf(engine, threads)));
    });
}

// [[Rcpp::export(.hp_peeling_depth)]]
Rcpp::List peelingDepthCall(Rcpp::NumericMatrix x, Rcpp::NumericMatrix data, std::string engine, double threads,
                            std::string values, std::string convention) {
    return guarded("data", data.nrow(), [&] {
        std::vector<double> queryRows = rowMajor(x), dataRows = rowMajor(data);
        const auto d = static_cast<size_t>(data.ncol());
        moveOntoDecimalGrid({&dataRows, &queryRows}, d, engine, values);
        hullpeel::PointRows queries{queryRows, d}, points{dataRows, d};
        hullpeel::LayerOptions options = optionsOf(engine, threads);
        if (convention == "ddalpha")
            options.convention = hullpeel::DepthConvention::ddalpha;
        return integers(hullpeel::peelingDepth(points, queries, options));
    });
}

// [[Rcpp::export(.hp_layer_hulls)]]
Rcpp::List layerHullsCall(Rcpp::NumericMatrix x, std::string engine, double threads, std::string values) {
    return guarded("x", x.nrow(), [&] {
        std::vector<double> rows = rowMajor(x);
        moveOntoDecimalGrid({&rows}, 3, engine, values);
        std::vector<hullpeel::Point3> points = points3(rows);
        hullpeel::LayerHulls hulls = hullpeel::layerHulls(points, optionsOf(engine, threads));
        return Rcpp::List::create(_["layers"] = integers(hulls.layers), _["triangles"] = rowNumbers(hulls.triangles),
                                  _["triangle_layers"] = integers(hulls.triangleLayers),
                                  _["segments"] = rowNumbers(hulls.segments),
                                  _["segment_layers"] = integers(hulls.segmentLayers));
    });
}

// [[Rcpp::export(.hp_layer_rings)]]
Rcpp::List layerRingsCall(Rcpp::NumericMatrix x, std::string engine, double threads, std::string values) {
    return guarded("x", x.nrow(), [&] {
        std::vector<double> rows = rowMajor(x);
        moveOntoDecimalGrid({&rows}, 2, engine, values);
        hullpeel::LayerRings rings = hullpeel::layerRings({rows, 2}, optionsOf(engine, threads));
        return Rcpp::List::create(_["layers"] = integers(rings.layers), _["ring_rows"] = integers(rings.ringRows, 1),
                                  _["ring_starts"] = integers(rings.ringStarts));
    });
}

// Started when the package loads, as the Python module does at import: a
// first start under a memory limit set later fails as an abort.
// [[Rcpp::export(.hp_start_threads)]]
void startThreadsCall() {
    hullpeel::startThreadPool();
}
