/*
 * Checks that the facade over the row, column, Bayer and circle operations gives the results of
 * the free functions behind it. The tests call both on the same numbered plane and compare whole
 * output arrays, prefilled in most cases so that stray writes show up. The two sides report
 * differently: a free function returns its number of entries, whereas the facade returns 0 and,
 * where it has a count argument, passes the number back through it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "TestPlane.h"
#include "imaging/base/BayerZeilenStatistik.h"
#include "imaging/base/KreisProfile.h"
#include "imaging/base/Profile.h"
#include "imaging/base/VektorMatrixAlgorithmenInterface.h"

namespace {

using Facade = std::unique_ptr<VektorMatrixAlgorithmenInterface>;

Facade Make()
{
    // The unique_ptr takes ownership, so each test works on an object of its own and deletes it
    // through the interface.
    return Facade(CreateVektorMatrixAlgorithmenInterface(16383));
}

TEST(VektorMatrixFacade, VersionsAndFixedAnswers)
{
    int v[7] = {};
    EXPECT_EQ(GetVektorMatrixAlgorithmenVersion(v[0], v[1], v[2], v[3], v[4], v[5], v[6]), 0);
    EXPECT_EQ(std::vector<int>(v, v + 7), (std::vector<int>{1, 1, 2, 1, 1, 1, 2}));

    const Facade facade = Make();
    ASSERT_NE(facade, nullptr);
    int major = 0, minor = 0, build = 0;
    EXPECT_EQ(facade->GetVersion(major, minor, build), 0);
    EXPECT_EQ((std::vector<int>{major, minor, build}), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(facade->GetLastError(), 0);
    // The outputs start at 5, so the zeros expected below must have been written by the call.
    int ints = 5, doubles = 5;
    EXPECT_EQ(facade->GetParameterLen(0, ints, doubles), 0);
    EXPECT_EQ(ints, 0);
    EXPECT_EQ(doubles, 0);
    ASSERT_NE(facade->GetZeitTabelle(), nullptr);
    // Repeated calls must return the same table, not a new one.
    EXPECT_EQ(facade->GetZeitTabelle(), facade->GetZeitTabelle());
}

using ProfileOp = std::function<int(VektorMatrixAlgorithmenInterface&, CI2Matrix*, int, int, int*, int*)>;
using ProfileFn = std::function<int(CI2Matrix*, int, int, int*, int*)>;

// Each profile operation gives what its own function gives and answers 0 also when the function
// wrote nothing (capacity 1 is too small for every profile of a 4 × 5 plane).
TEST(VektorMatrixFacade, ProfileOperationsForwardAndAnswerZero)
{
    using F = VektorMatrixAlgorithmenInterface&;
    // Each row pairs a facade method with its free function. The generic lambdas take their
    // argument types from the two std::function signatures; the facade variant adds a trailing
    // nullptr, which the free function does not have.
    const struct {
        const char* what;
        ProfileOp op;
        ProfileFn fn;
    } cases[] = {
        {"ZeilenProfilGerade", [](F f, auto... a) { return f.ZeilenProfilGerade(a..., nullptr); },
         [](auto... a) { return ZeilenProfilGerade(a...); }},
        {"ZeilenProfilUngerade", [](F f, auto... a) { return f.ZeilenProfilUngerade(a..., nullptr); },
         [](auto... a) { return ZeilenProfilUngerade(a...); }},
        {"ZeilenProfilPaare", [](F f, auto... a) { return f.ZeilenProfilPaare(a..., nullptr); },
         [](auto... a) { return ZeilenProfilPaare(a...); }},
        {"ZeilenProfil", [](F f, auto... a) { return f.ZeilenProfil(a..., nullptr); },
         [](auto... a) { return ZeilenProfil(a...); }},
        {"SpaltenProfilGerade", [](F f, auto... a) { return f.SpaltenProfilGerade(a..., nullptr); },
         [](auto... a) { return SpaltenProfilGerade(a...); }},
        {"SpaltenProfilUngerade", [](F f, auto... a) { return f.SpaltenProfilUngerade(a..., nullptr); },
         [](auto... a) { return SpaltenProfilUngerade(a...); }},
        {"SpaltenProfil", [](F f, auto... a) { return f.SpaltenProfil(a..., nullptr); },
         [](auto... a) { return SpaltenProfil(a...); }},
    };
    const Facade facade = Make();
    TestPlane plane(4, 5);
    plane.Numbered();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const int capacity : {8, 1}) {
            // Both sides start with −7 in all eight places. Comparing the full vectors therefore
            // also covers the places behind the last entry, and after a refused call it shows that
            // both left the arrays untouched.
            std::vector<int> a(8, -7), b(8, -7), directA(8, -7), directB(8, -7);
            const int entries = c.fn(&plane.matrix, 1, capacity, directA.data(), directB.data());
            // The free function tells failure by its count, which is positive for capacity 8 and
            // not for capacity 1; the facade's 0 in the next check does not tell the two apart.
            EXPECT_EQ(entries > 0, capacity == 8);
            EXPECT_EQ(c.op(*facade, &plane.matrix, 1, capacity, a.data(), b.data()), 0);
            EXPECT_EQ(a, directA);
            EXPECT_EQ(b, directB);
        }
    }
    int even[3] = {4, 5, 6};
    int odd[3] = {7, 8, 9};
    // Even and odd values are interleaved into row 2, which begins at sample 2 × 5 = 10. The plane
    // has five columns, so the third odd value, 9, would fall on column 5 and is left out.
    EXPECT_EQ(facade->ZeilenProfilPaareSetzen(&plane.matrix, 2, 3, even, odd, nullptr), 0);
    EXPECT_EQ(std::vector<uint16_t>(plane.samples.begin() + 10, plane.samples.begin() + 15),
              (std::vector<uint16_t>{4, 7, 5, 8, 6}));
}

// The four (row, mean) pairs the caller passes come back ordered by phase, so that each names
// the same colour site.
TEST(VektorMatrixFacade, BayerRowMeansByPhase)
{
    TestPlane plane(4, 6);
    plane.Numbered();
    // The table follows order[k] = k XOR offset XOR firstColumn. Starting one column later swaps
    // the neighbouring sites, just as the lowest bit of the offset does, so (1, 1) is back at the
    // identity; (2, 1) gives k XOR 3, hence {3, 2, 1, 0}.
    const struct {
        int offset, firstColumn;
        int order[4];  // caller's pair k receives the function's pair order[k]
    } cases[] = {
        {0, 0, {0, 1, 2, 3}}, {1, 0, {1, 0, 3, 2}}, {1, 1, {0, 1, 2, 3}}, {0, 1, {1, 0, 3, 2}},
        {2, 0, {2, 3, 0, 1}}, {3, 0, {3, 2, 1, 0}}, {2, 1, {3, 2, 1, 0}}, {3, 1, {2, 3, 0, 1}},
    };
    const Facade facade = Make();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << ", " << c.firstColumn);
        std::vector<int> direct[8], given[8];
        for (int k = 0; k < 8; ++k) {
            direct[k].assign(2, -7);
            given[k].assign(2, -7);
        }
        const int pairs = BayerZeilenMittelwerte(&plane.matrix, c.firstColumn, 4, 4, direct[0].data(),
                                                 direct[1].data(), direct[2].data(), direct[3].data(),
                                                 direct[4].data(), direct[5].data(), direct[6].data(),
                                                 direct[7].data());
        // Each array has room for exactly two entries, one per row pair of the four rows.
        ASSERT_EQ(pairs, 2);
        int count = -1;
        EXPECT_EQ(facade->BayerZeilenMittelwerteNachPhase(c.offset, &plane.matrix, c.firstColumn, 4, 4,
                                                          given[0].data(), given[1].data(), given[2].data(),
                                                          given[3].data(), given[4].data(), given[5].data(),
                                                          given[6].data(), given[7].data(), count, nullptr),
                  0);
        EXPECT_EQ(count, pairs);
        for (int k = 0; k < 4; ++k) {
            // Entry 2k holds the rows of pair k and 2k + 1 their means; both have to move
            // together, or a mean would be reported for the wrong row.
            EXPECT_EQ(given[2 * k], direct[2 * c.order[k]]) << k;
            EXPECT_EQ(given[2 * k + 1], direct[2 * c.order[k] + 1]) << k;
        }
        int unordered = -1;
        std::vector<int> plain[8];
        for (auto& v : plain)
            v.assign(2, -7);
        // The variant without an offset must keep the function's own order in every case of the
        // table.
        facade->BayerZeilenMittelwerte(&plane.matrix, c.firstColumn, 4, 4, plain[0].data(), plain[1].data(),
                                       plain[2].data(), plain[3].data(), plain[4].data(), plain[5].data(),
                                       plain[6].data(), plain[7].data(), unordered, nullptr);
        EXPECT_EQ(unordered, pairs);
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(plain[k], direct[k]);
    }
}

TEST(VektorMatrixFacade, StatisticsAndCircleOperationsPassTheCountBack)
{
    TestPlane plane(9, 9);
    plane.Numbered();
    const Facade facade = Make();

    // These arrays are not initialised, so the loop below may read just the two entries that the
    // count reports.
    int rows[4][2], dRows[4][2];
    float means[4][2], devs[4][2], dMeans[4][2], dDevs[4][2];
    int count = -1;
    EXPECT_EQ(facade->BayerZeilenStatistik(&plane.matrix, 0, 3, 0, 3, 4, rows[0], means[0], devs[0], rows[1],
                                           means[1], devs[1], rows[2], means[2], devs[2], rows[3], means[3],
                                           devs[3], count),
              0);
    EXPECT_EQ(count, BayerZeilenStatistik(&plane.matrix, 0, 3, 0, 3, 4, dRows[0], dMeans[0], dDevs[0], dRows[1],
                                          dMeans[1], dDevs[1], dRows[2], dMeans[2], dDevs[2], dRows[3], dMeans[3],
                                          dDevs[3]));
    EXPECT_EQ(count, 2);
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(rows[k][i], dRows[k][i]);
            // The floats are compared exactly, as both sides are expected to run the same
            // calculation.
            EXPECT_EQ(means[k][i], dMeans[k][i]);
            EXPECT_EQ(devs[k][i], dDevs[k][i]);
        }

    int radii[4], contrast[4];
    EXPECT_EQ(facade->KreisKontrastProfil(&plane.matrix, 4, 4, 4, 7, 4, radii, contrast, count), 0);
    EXPECT_EQ(count, 3);
    // Three entries do not fit into a capacity of 2. The call still answers 0 and reports a count
    // of 0, not a shortened profile, so a caller has to look at the count.
    EXPECT_EQ(facade->KreisKontrastProfil(&plane.matrix, 4, 4, 4, 7, 2, radii, contrast, count), 0);
    EXPECT_EQ(count, 0);

    int angles[4], values[4];
    EXPECT_EQ(facade->KreisProfil(&plane.matrix, 4, 4, 4, 6, 4, angles, values, 4, 1.0, count), 0);
    EXPECT_EQ(count, 4);
    // The samples name their origin: (4, 6), (2, 4), (4, 2) and (6, 4) lie two cells from the
    // centre (4, 4), in quarter turns from right over top and left to bottom.
    EXPECT_EQ(std::vector<int>(values, values + 4), (std::vector<int>{4006, 2004, 4002, 6004}));
}

}  // namespace
