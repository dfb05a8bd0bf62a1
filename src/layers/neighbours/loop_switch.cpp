#include "neighbours/loop_switch.h"

namespace hullpeel {

namespace {

// What the neighbours cost, triangulation and hulls, 15 threads: 10^6 cube
// 2.05 s, ball 2.07 s, Gaussian 2.21 s, five clusters 2.20 s, sphere
// shell 2.79 s; 10^5 cube 0.24 s, ball 0.25 s; 10^4 (one block) 0.044 s:
// about 2.2 us a point left (2.8 for the shell, as the constant: the
// shell's loop is the closest call) and 0.02 s besides (the blocks'
// threads, small sets' poor sharing).
constexpr double kNeighboursSeconds = 2.8e-6;
constexpr double kNeighboursFixedSeconds = 0.02;

// Below this many points left the loop is kept: it was never slower there
// by more than a hair, and the estimate is too rough for such close calls
// (15 threads, wall s, loop against neighbours: 10^4 points of every kind 0.011
// to 0.022 against 0.036 to 0.047; 4 * 10^4 cube, Gaussian, clusters and
// ball 0.068 to 0.091 against 0.101 to 0.112; 10^5 cube 0.214 against
// 0.233, Gaussian 0.237 against 0.247, clusters 0.258 against 0.256, ball
// 0.20 against 0.25). From 2 * 10^5 on the neighbours win (cube 0.46 against
// 0.50, Gaussian 0.46 against 0.58; ball 0.46 against 0.43).
constexpr size_t kLoopBelow = 100000;

}  // namespace

// The loop would need about left / found more layers (found: the mean of
// the layers so far from layer 1 on), each costing about what they did:
// the hull of the points left is cut into parts for the threads, so its
// time follows the points; the layers ahead hull fewer, but a ball's
// inner layers are smaller than its outer ones and come in greater
// number. The neighbours cost kNeighboursFixedSeconds + kNeighboursSeconds a
// point left. The
// loop's cost is measured on the machine as it is (threads, load), the
// neighbours' are the constants above. The estimate after layer 1, against
// the neighbours, and what each route then took (wall s):
//   10^6 sphere     2.46 against 2.68: loop (2.33; neighbours 2.79)
//   10^6 ball       4.0 against 2.80: neighbours (2.07; loop 3.16)
//   10^6 cube       29.7 against 2.82: neighbours (2.05; loop 3.38)
// (the same to two digits in a second run; Gaussian and clustered sets go
// to the neighbours after layer 1, as the cube). The estimate errs both ways (a
// ball's layers shrink inwards, a cube's grow; at 10^5 cube points it
// says 0.70 s against the loop's 0.21 s), and a wrong choice at 10^6
// points costs at most a fifth; the old rule, made for slower hulls, kept
// 10^6 ball points on the loop at half again the time of the neighbours.
// Layer 0 decides nothing: its hull warms the thread pool up (1.5 times
// the time of layer 1 at 10^4 and 10^5 points), and it is the smallest
// layer of cube, ball and Gaussian sets (115 points against 189 and 227
// after it in a 10^4 cube, 59 against 83 and 106 for Gaussian points).
bool neighboursCheaper(uint32_t layer, double seconds, size_t hulled, size_t found, LoopSoFar& soFar) {
    if (layer == 0 || found == 0 || found >= hulled)
        return false;
    soFar.seconds += seconds;
    soFar.found += found;
    if (hulled - found < kLoopBelow)
        return false;
    double left = double(hulled - found);
    double loopSeconds = soFar.seconds * (left / double(soFar.found));
    return loopSeconds > kNeighboursFixedSeconds + kNeighboursSeconds * left;
}

}  // namespace hullpeel
