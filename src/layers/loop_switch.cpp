#include "layers/loop_switch.h"

namespace hullpeel {

namespace {

// What the rows cost, triangulation and hulls, 15 threads: 10^6 cube
// 0.63 s + 2.67 s, 10^6 ball 0.61 s + 2.43 s, 10^5 cube 0.10 s + 0.31 s,
// 10^4 (one block) 0.048 s + 0.030 s: about 3.5 us a point left and 0.03 s
// besides (the blocks' threads, small sets' poor sharing). Thin shells
// cost more (10^6 sphere: 0.49 s + 4.67 s, 25,935 points on a block's
// hull), but they have few layers and stay on the loop anyway.
constexpr double kRowSeconds = 3.5e-6;
constexpr double kRowFixedSeconds = 0.03;

}  // namespace

// The loop would need about left / found more layers, each hulling fewer
// points than the last, so about half of `seconds` each on average; the
// rows cost kRowFixedSeconds + kRowSeconds a point left. The loop's cost
// is measured on the machine as it is (threads, load), the rows' are the
// constants above. The estimate after layer 1, against the rows, and what
// each route then took:
//   10^4 cube      0.032 s against 0.065 s: loop (0.045 s; rows 0.078 s)
//   10^4 Gaussian  0.053 s against 0.065 s: loop (0.05 s; rows 0.08 s)
//   10^5 sphere    0.17 s against 0.38 s: loop (0.22 s; rows 0.39 s)
//   10^5 ball      0.19 s against 0.38 s: loop (0.43 s; rows 0.47 s)
//   10^5 cube      0.85 s against 0.38 s: rows (0.43 s; loop 0.53 s)
//   10^6 sphere    2.1 s against 3.5 s: loop (4.5 s; rows 5.5 s)
//   10^6 ball      3.7 s against 3.5 s: rows (3.3 s; loop 6.2 s)
// So a set is kept on the loop where the two are close, and the estimate
// errs both ways (the layers of a ball shrink inwards, a cube's grow).
// Layer 0 decides nothing: its hull warms the thread pool up (1.5 times
// the time of layer 1 at 10^4 and 10^5 points), and it is the smallest
// layer of cube, ball and Gaussian sets (115 points against 189 and 227
// after it in a 10^4 cube, 59 against 83 and 106 for Gaussian points).
bool rowsCheaper(uint32_t layer, double seconds, size_t hulled, size_t found) {
    if (layer == 0 || found == 0 || found >= hulled)
        return false;
    double left = double(hulled - found);
    double loopSeconds = seconds * (left / double(found)) / 2;
    return loopSeconds > kRowFixedSeconds + kRowSeconds * left;
}

}  // namespace hullpeel
