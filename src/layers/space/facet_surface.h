// The proposed hull as the certificate sees it: the facets, their
// corners and neighbours, the centre, and the facets' and their cones'
// sides as linear forms (exact_orientation_nd.h).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "space/certified_hull.h"
#include "space/exact_orientation_nd.h"

namespace hullpeel {

constexpr size_t kConeFormsUpTo = 5;

struct Surface {
    const HullInput& in;
    size_t k;
    std::vector<const double*> corner;  // k a facet
    std::vector<uint32_t> cornerAt;     // the subset position of each
    std::vector<uint32_t> across;       // k a facet
    std::vector<double> centre;         // a whole row, the axes' values set
    // Each facet's side as a linear form, and (up to 5 dimensions, where
    // rows are many to locate and forms cheap) each of its cones' sides,
    // made by the first walk that enters the facet (coneState 2 once
    // made; a walk that finds another making them takes the rows' signs).
    std::vector<HyperplaneForm> facetForms;
    mutable std::unique_ptr<HyperplaneForm[]> coneForms;
    mutable std::unique_ptr<std::atomic<uint8_t>[]> coneState;
    size_t facets() const { return across.size() / k; }

    bool conesReady(size_t f) const {
        uint8_t state = coneState[f].load(std::memory_order_acquire);
        if (state == 2)
            return true;
        if (state == 1 || !coneState[f].compare_exchange_strong(state, 1, std::memory_order_acq_rel))
            return false;
        std::array<const double*, kMostAxes> rows;
        for (size_t swap = 0; swap < k; ++swap) {
            for (size_t i = 0; i < k; ++i)
                rows[i] = i == swap ? centre.data() : corner[f * k + i];
            if (!coneFormAcross(f, swap, rows))
                coneForms[f * k + swap] = hyperplaneFormOf(std::span<const double* const>(rows.data(), k), in.axes);
        }
        coneState[f].store(2, std::memory_order_release);
        return true;
    }
    // The cone's side through a ridge is that of the facet across it, the
    // same rows in another order: its form, times the order's parity (the
    // form's terms are the determinant's gradient in q, and any row of the
    // hyperplane serves as the base). False when that facet has none yet.
    bool coneFormAcross(size_t f, size_t swap, const std::array<const double*, kMostAxes>& rows) const {
        const size_t g = across[f * k + swap];
        if (coneState[g].load(std::memory_order_acquire) != 2)
            return false;
        size_t far = k;
        for (size_t j = 0; j < k; ++j)
            if (across[g * k + j] == f)
                far = j;
        if (far == k)
            return false;
        // Where each of f's rows stands in g's order.
        std::array<size_t, kMostAxes> at{};
        for (size_t i = 0; i < k; ++i) {
            at[i] = k;
            for (size_t j = 0; j < k; ++j)
                if ((j == far ? centre.data() : corner[g * k + j]) == rows[i])
                    at[i] = j;
            if (at[i] == k)
                return false;
        }
        bool odd = false;
        for (size_t i = 0; i < k; ++i)
            for (size_t j = i + 1; j < k; ++j)
                odd ^= at[i] > at[j];
        HyperplaneForm& form = coneForms[f * k + swap];
        form = coneForms[g * k + far];
        for (size_t i = 0; i < k; ++i)
            form.rows[i] = rows[i];
        if (odd)
            for (size_t j = 0; j < k; ++j) {
                const double low = form.low[j];
                form.low[j] = -form.high[j];
                form.high[j] = -low;
            }
        return true;
    }
    const double* rowAt(uint32_t position) const {
        return in.rows.data() + size_t{in.subset[position]} * in.dimension;
    }
    // The orientation of facet f's corners, corner `swap` replaced by the
    // centre (none when swap == k), followed by q.
    int side(size_t f, size_t swap, const double* q) const {
        if (swap == k && !facetForms.empty())
            return formSign(facetForms[f], q, in.axes);
        if (swap < k && coneForms && conesReady(f))
            return formSign(coneForms[f * k + swap], q, in.axes);
        return rowsSide(f, swap, q);
    }
    int rowsSide(size_t f, size_t swap, const double* q) const {
        std::array<const double*, kMostAxes + 1> p;
        for (size_t i = 0; i < k; ++i)
            p[i] = i == swap ? centre.data() : corner[f * k + i];
        p[k] = q;
        return orientationOnAxes(std::span<const double* const>(p.data(), k + 1), in.axes);
    }
};

// Each facet's form, on the threads (unless the surface came with them,
// joinFacets' forms), and room for its cones' forms where they are kept
// (the walks make them).
void makeFacetForms(Surface& s);

}  // namespace hullpeel
