// The nearest points found so far for one query, nearest first: what the
// kd-tree's and the grid's searches (nearest_tree.h, nearest_grid.h) fill.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace hullpeel {

// The most nearest points a search is asked for.
inline constexpr size_t kMostNearest = 48;

struct Nearest {
    std::array<double, kMostNearest> distance;  // squared, ascending
    std::array<uint32_t, kMostNearest> id;
    size_t size = 0;
    size_t most = kMostNearest;

    bool full() const { return size == most; }
    double worst() const { return distance[size - 1]; }

    void offer(double d, uint32_t i) {
        if (full() && !(d < worst()))
            return;
        size_t k = full() ? size - 1 : size++;
        while (k > 0 && distance[k - 1] > d) {
            distance[k] = distance[k - 1];
            id[k] = id[k - 1];
            --k;
        }
        distance[k] = d;
        id[k] = i;
    }
};

}  // namespace hullpeel
