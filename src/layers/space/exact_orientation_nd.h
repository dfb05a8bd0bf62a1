// Exact orientation signs of rows in up to 8 dimensions, on a choice of
// coordinate axes: interval arithmetic first, exact rationals where the
// intervals cannot tell.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace hullpeel {

inline constexpr size_t kMostAxes = 8;

// The sign of det [p_1 - p_0, ..., p_k - p_0] with k = axes.size() (1 to
// 8) and k + 1 rows in `points`, each row read at the given axes.
int orientationOnAxes(std::span<const double* const> points, std::span<const uint32_t> axes);

// The sign of the sum of h[i] * (a[axes[i]] - b[axes[i]]), exactly.
int differenceDotSign(std::span<const double> h, const double* a, const double* b, std::span<const uint32_t> axes);

}  // namespace hullpeel

namespace hullpeel {

// The orientation of k given rows followed by a variable q, as the linear
// form it is in q: sign(sum of normal[i] * (q[axes[i]] - base[axes[i]])),
// the normal's terms (the cofactors) enclosed by intervals. A sign the
// intervals cannot tell is decided exactly from the rows themselves.
// A plain aggregate, so that room for many forms (the cones' of a large
// hull, made for the facets the walks enter) costs nothing until they are
// made; value-initialized, a form is all zeros and not usable.
struct HyperplaneForm {
    std::array<double, kMostAxes> low;
    std::array<double, kMostAxes> high;
    std::array<const double*, kMostAxes> rows;
    bool usable;  // false: every sign is decided from the rows
};

HyperplaneForm hyperplaneFormOf(std::span<const double* const> rows, std::span<const uint32_t> axes);

// The form by one elimination on intervals alone, when every pivot's sign
// is certain: then the rows are affinely independent (the last cofactor
// is certainly not 0). False otherwise, `form` unset (hyperplaneFormOf
// decides such rows minor by minor).
bool hyperplaneFormIfIndependent(std::span<const double* const> rows, std::span<const uint32_t> axes,
                                 HyperplaneForm& form);

// The form of the same rows with the first two swapped: the opposite
// orientation, with the second row as base (it lies on the hyperplane, so
// the cofactors' sum against it is the same determinant).
HyperplaneForm withFirstTwoSwapped(const HyperplaneForm& form);

// Whether the normal's terms against b - a are certainly negative: b lies
// certainly lower than a along the form (false when the intervals cannot
// tell, or the form is unusable).
bool certainlyLowerAlong(const HyperplaneForm& form, const double* a, const double* b,
                         std::span<const uint32_t> axes);
int formSign(const HyperplaneForm& form, const double* q, std::span<const uint32_t> axes);

// formSign for a caller that already rounds upward around many calls (a
// CGAL::Protect_FPU_rounding<true> of its own): setting the rounding at
// every call would cost more than the interval sum itself.
int formSignRoundedUp(const HyperplaneForm& form, const double* q, std::span<const uint32_t> axes);

}  // namespace hullpeel
