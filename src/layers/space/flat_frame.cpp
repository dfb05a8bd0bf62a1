#include "space/flat_frame.h"

#include <algorithm>

#include "space/exact_orientation_nd.h"

namespace hullpeel {

int axisOffFrame(const FlatFrame& frame, std::span<const double> rows, size_t dimension, const double* q) {
    const size_t k = frame.axes.size();
    if (k == dimension)
        return -1;
    std::vector<const double*> points;
    for (uint32_t r : frame.frame)
        points.push_back(rows.data() + size_t{r} * dimension);
    points.push_back(q);
    std::vector<uint32_t> axes(frame.axes);
    axes.push_back(0);
    // q is in the flat iff, on the frame's axes and any one other, the
    // frame and q are dependent: the other coordinate is then the affine
    // function of the frame's axes that the flat is.
    for (uint32_t a = 0; a < dimension; ++a) {
        if (std::binary_search(frame.axes.begin(), frame.axes.end(), a))
            continue;
        axes.back() = a;
        if (orientationOnAxes(points, axes) != 0)
            return static_cast<int>(a);
    }
    return -1;
}

FlatFrame flatFrameOf(std::span<const double> rows, size_t dimension, std::span<const uint32_t> subset) {
    FlatFrame frame;
    frame.frame.push_back(subset[0]);
    for (size_t i = 1; i < subset.size() && frame.axes.size() < dimension; ++i) {
        const double* q = rows.data() + size_t{subset[i]} * dimension;
        int axis = axisOffFrame(frame, rows, dimension, q);
        if (axis < 0)
            continue;
        frame.frame.push_back(subset[i]);
        frame.axes.insert(std::upper_bound(frame.axes.begin(), frame.axes.end(), static_cast<uint32_t>(axis)),
                          static_cast<uint32_t>(axis));
    }
    return frame;
}

}  // namespace hullpeel
