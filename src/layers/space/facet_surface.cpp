/*
 * Readies a surface for side queries: facet forms computed now, cone forms left to conesReady.
 */
#include "space/facet_surface.h"

#include <memory>

#include "threads/pool_use.h"

namespace hullpeel {

void makeFacetForms(Surface& s) {
    const size_t k = s.k;
    if (k <= kConeFormsUpTo) {
        s.coneForms = std::make_unique_for_overwrite<HyperplaneForm[]>(s.facets() * k);
        // Value-initialized to 0, so conesReady fills the unset forms above before side reads
        // them.
        s.coneState = std::make_unique<std::atomic<uint8_t>[]>(s.facets());
    }
    if (s.facetForms.size() == s.facets())
        return;
    // Sized beforehand, so each task writes only its own element.
    s.facetForms.resize(s.facets());
    forOnPool(size_t{0}, s.facets(), [&](size_t f) {
        std::span<const double* const> corners(s.corner.data() + f * k, k);
        s.facetForms[f] = hyperplaneFormOf(corners, s.in.axes);
    });
}

}  // namespace hullpeel
