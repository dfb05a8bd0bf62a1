// What the peel's hot loops ask of a point: is it left, and is it a
// candidate? One byte a point answers both. The loops read it at random
// (the neighbours of a candidate, the four points of a certificate), and
// layerOf, four bytes a point, missed the caches there: at 10^7 points the
// bytes are 10 MB against 40 MB, beside the candidates' own byte they
// replace.
#pragma once

#include <cstdint>

namespace hullpeel {

inline constexpr uint8_t kLeftOut = 0;    // left, not among the candidates
inline constexpr uint8_t kCandidate = 1;  // left, among the candidates
inline constexpr uint8_t kGone = 2;       // peeled, or taken off by the parts

}  // namespace hullpeel
