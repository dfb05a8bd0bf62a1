// A point as three doubles, for the test references and generators, which
// share no code with the engine they judge (its Point3 has the same layout).
#pragma once

namespace layers_check {

struct PlainPoint {
    double x;
    double y;
    double z;
};

}  // namespace layers_check
