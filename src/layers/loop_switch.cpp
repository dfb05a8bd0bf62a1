#include "layers/loop_switch.h"

namespace hullpeel {

namespace {

// What the rows cost a point left, triangulation and hulls (15 threads,
// 10^6 cube: 0.74 s + 4.0 s; 10^5: 0.16 s + 0.32 s; 10^4, one block:
// 0.048 s + 0.030 s), taken a little above the large sets' 4.8 us so
// that a set the loop peels about as fast stays on the loop.
constexpr double kRowSeconds = 6e-6;

}  // namespace

// The loop would need about left / found more layers, each hulling fewer
// points than the last, so about half of `seconds` each on average; the
// rows cost kRowSeconds a point left. The loop's cost per point measures
// the machine as it is (threads, load), the rows' is the constant above.
// Layer 0 decides nothing: its hull warms the thread pool up (1.5 times
// the time of layer 1 at 10^4 and 10^5 points), and it is the smallest
// layer of cube, ball and Gaussian sets (115 points against 189 and 227
// after it in a 10^4 cube, 59 against 83 and 106 for Gaussian points),
// so its estimate would send 10^4 Gaussian points to the rows (0.08 s)
// that the loop peels in 0.05 s. Sets the loop keeps: 10^4 points of any
// kind, a thin sphere shell of 10^5 (12 layers estimated, 16 real).
bool rowsCheaper(uint32_t layer, double seconds, size_t hulled, size_t found) {
    if (layer == 0 || found == 0 || found >= hulled)
        return false;
    double left = double(hulled - found);
    double loopSeconds = seconds * (left / double(found)) / 2;
    return loopSeconds > kRowSeconds * left;
}

}  // namespace hullpeel
