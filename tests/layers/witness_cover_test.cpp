// The witness cover's bookkeeping: which rows a deep set's simplices keep
// out (each judged by an exact linear program on the simplex's rows,
// lp_reference_nd.h), and that a peeled simplex row brings back exactly
// the rows of its simplices.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lp_reference_nd.h"
#include "space/witness_cover.h"

namespace {

using hullpeel::WitnessCover;

// Rows 0-7 are the corners +-e_a of the 4-d cross-polytope, row 8 its
// centre; its 16 facets and the centre make one simplex an orthant.
struct CoverCase {
    std::string name;
    std::vector<double> row;
    bool witnessed;
};

const std::vector<CoverCase> kCases = {
    {"inside the positive orthant", {0.1, 0.2, 0.3, 0.1}, true},
    {"inside the orthant of -e0", {-0.1, 0.2, 0.3, 0.1}, true},
    {"inside the orthant of -e1 and -e3", {0.1, -0.1, 0.1, -0.1}, true},
    {"on a facet", {0.25, 0.25, 0.25, 0.25}, true},
    {"on an edge, between two orthants", {0.5, 0.5, 0, 0}, true},
    {"on a line from the centre", {0, 0, 0.4, 0}, true},
    {"just outside a facet", {0.3, 0.3, 0.3, 0.3}, false},
    {"beyond a corner", {2, 0, 0, 0}, false},
};

constexpr size_t kD = 4;
constexpr uint32_t kFirstCase = 9;

std::vector<double> coverRows() {
    std::vector<double> rows;
    for (size_t a = 0; a < kD; ++a)
        for (double sign : {1.0, -1.0}) {
            std::vector<double> corner(kD, 0.0);
            corner[a] = sign;
            rows.insert(rows.end(), corner.begin(), corner.end());
        }
    rows.insert(rows.end(), kD, 0.0);
    for (const CoverCase& c : kCases)
        rows.insert(rows.end(), c.row.begin(), c.row.end());
    return rows;
}

struct Covered {
    std::vector<double> rows;
    WitnessCover cover;
    size_t given = 0;
};

Covered covered() {
    Covered c{coverRows(), {}, 0};
    const size_t count = c.rows.size() / kD;
    c.cover = hullpeel::emptyCover(count, kD);
    std::vector<uint32_t> all(count), deep(kFirstCase);
    for (uint32_t i = 0; i < count; ++i)
        all[i] = i;
    for (uint32_t i = 0; i < kFirstCase; ++i)
        deep[i] = i;
    c.given = hullpeel::witnessAgainst(c.cover, c.rows, all, deep);
    return c;
}

std::vector<double> simplexOf(const Covered& c, uint32_t q) {
    std::vector<double> simplex;
    const uint32_t s = c.cover.witnessOf[q];
    for (size_t i = 0; i <= kD; ++i) {
        uint32_t r = c.cover.simplexRows[s * (kD + 1) + i];
        simplex.insert(simplex.end(), c.rows.begin() + r * kD, c.rows.begin() + (r + 1) * kD);
    }
    return simplex;
}

TEST(WitnessCover, KeepsOutTheRowsInTheDeepHullAndNoCorner) {
    Covered c = covered();
    size_t expected = 0;
    for (size_t j = 0; j < kCases.size(); ++j) {
        const uint32_t q = kFirstCase + static_cast<uint32_t>(j);
        EXPECT_EQ(c.cover.isWitnessed(q), kCases[j].witnessed) << kCases[j].name;
        if (!c.cover.isWitnessed(q))
            continue;
        ++expected;
        const uint32_t s = c.cover.witnessOf[q];
        const auto first = c.cover.simplexRows.begin() + s * (kD + 1);
        EXPECT_EQ(std::find(first, first + kD + 1, q), first + kD + 1) << kCases[j].name << ": its own witness";
        EXPECT_TRUE(layers_check::lpInHull(simplexOf(c, q), kD, c.rows.data() + q * kD)) << kCases[j].name;
    }
    EXPECT_EQ(c.given, expected);
    for (uint32_t r = 0; r < kFirstCase; ++r)
        EXPECT_FALSE(c.cover.isWitnessed(r)) << "the deep set's row " << r;
}

TEST(WitnessCover, APeeledSimplexRowBringsBackExactlyItsRows) {
    Covered c = covered();
    auto witnessedNow = [&] {
        std::vector<std::string> names;
        for (size_t j = 0; j < kCases.size(); ++j)
            if (c.cover.isWitnessed(kFirstCase + static_cast<uint32_t>(j)))
                names.push_back(kCases[j].name);
        return names;
    };
    // -e0 (row 1) is in the simplices of the orthants with x0 < 0 alone;
    // the rows of other orthants stay out, also when -e0 leaves again.
    const uint32_t minusE0 = 1, centre = 8;
    EXPECT_EQ(hullpeel::releasePeeled(c.cover, std::vector<uint32_t>{minusE0}), 1u);
    const std::vector<std::string> afterMinusE0 = {"inside the positive orthant", "inside the orthant of -e1 and -e3",
                                                   "on a facet", "on an edge, between two orthants",
                                                   "on a line from the centre"};
    EXPECT_EQ(witnessedNow(), afterMinusE0);
    EXPECT_EQ(hullpeel::releasePeeled(c.cover, std::vector<uint32_t>{minusE0}), 0u);
    // A row that is in no simplex brings back nothing; the centre is in all.
    EXPECT_EQ(hullpeel::releasePeeled(c.cover, std::vector<uint32_t>{kFirstCase + 7}), 0u);
    EXPECT_EQ(hullpeel::releasePeeled(c.cover, std::vector<uint32_t>{centre}), afterMinusE0.size());
    EXPECT_TRUE(witnessedNow().empty());
}

}  // namespace
