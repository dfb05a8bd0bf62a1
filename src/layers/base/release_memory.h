// Giving a vector's memory back at once, to lower a run's peak: `v = {}`
// is the initializer-list assignment, which empties the vector but keeps
// its capacity.
#pragma once

namespace hullpeel {

template <typename Vector>
void releaseMemory(Vector& v) {
    Vector().swap(v);
}

}  // namespace hullpeel
