// A loop over a row's values runs faster when the number of values is a
// constant the compiler can unroll: `withFixedDimension<First>(d, f)`
// calls f(std::integral_constant<size_t, D>{}) with D == d, for d from
// First to 8 (8 for anything larger).
#pragma once

#include <cstddef>
#include <type_traits>

namespace hullpeel {

template <size_t First, size_t Last = 8, class F>
decltype(auto) withFixedDimension(size_t d, F&& f) {
    if constexpr (First < Last) {
        if (d == First)
            return f(std::integral_constant<size_t, First>{});
        return withFixedDimension<First + 1, Last>(d, f);
    } else {
        return f(std::integral_constant<size_t, Last>{});
    }
}

}  // namespace hullpeel
