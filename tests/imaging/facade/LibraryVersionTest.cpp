/*
 * Asks each facade on its own for its version and checks that both overloads of the library-wide
 * version query return the sums of those answers. Contributors() is the shared table: an entry
 * pairs the expected numbers with a function that builds a facade, queries it and destroys it
 * again. Sum() picks entries by their position in that table, so its order is part of what the
 * tests rely on. A last test sends column defects through CCSF_Interface into a defect list and
 * reads back the part inside a window.
 */
#include "imaging/facade/ZaleqLibraryVersion.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/base/VektorMatrixAlgorithmenInterface.h"
#include "imaging/colour/ICCProfileFarbtransformationsInterface.h"
#include "imaging/colour/ZaleqAWBInterface.h"
#include "imaging/colour/ZaleqFarbmanagementInterface.h"
#include "imaging/colour/ZaleqFarbraumtransformationsInterface.h"
#include "imaging/colour/ZaleqFarbtransformationsInterface.h"
#include "imaging/defects/CBlemishPixel.h"
#include "imaging/development/BildEntwicklungInterface.h"
#include "imaging/facade/CCAP_Interface.h"
#include "imaging/facade/CCSF_Interface.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "imaging/filters/CCAMA_Interface.h"
#include "imaging/filters/ZaleqAntiMoireInterface.h"
#include "imaging/scan/CCSC_Interface.h"
#include "imaging/scan/DualOutputCalibrationInterface.h"
#include "imaging/scan/SiemensSternAnalyseInterface.h"
#include "imaging/scan/ZaleqPiezoScanKalibrierungsInterface.h"

namespace {

using Version = std::array<int, 3>;

// The numbers start at 0 and the return value of GetVersion is ignored, so a number left unwritten
// shows up as a mismatch with any listed value other than 0.
template <typename Facade>
Version Ask(Facade& facade)
{
    Version v{};
    facade.GetVersion(v[0], v[1], v[2]);
    return v;
}

// Takes ownership of the pointer, which must not be null because it is dereferenced at once.
template <typename Facade>
Version AskMade(Facade* made)
{
    const std::unique_ptr<Facade> facade(made);
    return Ask(*facade);
}

// The facades whose version query writes through pointers.
template <typename Facade>
Version AskMadeByPointers(Facade* made)
{
    const std::unique_ptr<Facade> facade(made);
    Version v{};
    facade->GetVersion(&v[0], &v[1], &v[2]);
    return v;
}

// Every contributor's own answer, in the order of the contributor list of the version query. A
// facade that a later change builds in full must keep these numbers, or the sums below change.
struct Contributor {
    const char* name;
    Version listed;
    // Building is deferred until the call, so every call makes a fresh facade and none lives
    // between calls.
    std::function<Version()> ask;
};

// Entries are addressed by index further down, from 0 for raw processing to 16 for dual output.
// Inserting one in the middle shifts the later ones, and both index lists must then be renumbered.
std::vector<Contributor> Contributors()
{
    return {
        {"raw processing", {2, 70, 34}, [] { return AskMade(CreateZaleqInterpolationsInterface(16383)); }},
        {"anti-moire", {1, 1, 14}, [] { return AskMade(CreateZaleqAntiMoireInterface(16383)); }},
        {"colour management", {1, 9, 25}, [] { return AskMade(CreateZaleqFarbmanagementInterface(16383)); }},
        {"colour transform", {1, 2, 0}, [] { return AskMade(CreateZaleqFarbtransformationsInterface(16383)); }},
        {"ICC profile", {1, 0, 2}, [] { return AskMade(CreateICCProfileFarbtransformationsInterface(16383)); }},
        {"colour space", {1, 2, 0}, [] { return AskMade(CreateZaleqFarbraumtransformationsInterface(16383)); }},
        {"piezo scan", {1, 16, 9}, [] { return AskMade(CreateZaleqPiezoScanKalibrierungsInterface(nullptr)); }},
        {"white balance", {1, 0, 6}, [] { return AskMade(CreateZaleqAWBInterface()); }},
        {"CCAP", {2, 20, 20},
         [] {
             const std::unique_ptr<ZaleqInterpolationsInterface> raw(CreateZaleqInterpolationsInterface(16383));
             // The wrapper gets a plain pointer. The facade is declared first and therefore
             // destroyed last, so it outlives the wrapper.
             CCAP_Interface wrapper(raw.get());
             return Ask(wrapper);
         }},
        {"CCAMA", {1, 1, 5},
         [] {
             const std::unique_ptr<ZaleqAntiMoireInterface> moire(CreateZaleqAntiMoireInterface(16383));
             CCAMA_Interface wrapper(moire.get());
             return Ask(wrapper);
         }},
        {"CCSF", {1, 1, 1},
         [] {
             CCSF_Interface wrapper;
             return Ask(wrapper);
         }},
        {"CCSC", {1, 14, 3},
         [] {
             const std::unique_ptr<ZaleqInterpolationsInterface> raw(CreateZaleqInterpolationsInterface(16383));
             CCSC_Interface wrapper(raw.get());
             return Ask(wrapper);
         }},
        {"development", {1, 0, 0}, [] { return AskMade(CreateBildEntwicklungInterface(16383)); }},
        {"Siemens star", {1, 1, 2}, [] { return AskMadeByPointers(CreateSiemensSternAnalyseInterface(16383)); }},
        {"image algorithms", {3, 34, 1}, [] { return AskMadeByPointers(CreateBildAlgorithmenInterface(16383)); }},
        {"vector matrix", {1, 1, 2}, [] { return AskMade(CreateVektorMatrixAlgorithmenInterface(16383)); }},
        {"dual output", {1, 1, 4},
         [] {
             const std::unique_ptr<DualOutputCalibrationInterface> facade(
                 CreateDualOutputCalibrationInterface(nullptr, 16383, 4000));
             Version v{};
             // This query has a fourth output and does not fit Ask; the revision is read but not
             // compared.
             int revision = 0;
             facade->GetVersion(v[0], v[1], v[2], revision);
             return v;
         }},
    };
}

// An index must lie inside the table, as operator[] does not check it, and an index listed twice
// counts twice.
Version Sum(const std::vector<Contributor>& all, std::initializer_list<int> order)
{
    Version sum{};
    for (const int index : order) {
        const Version v = all[static_cast<std::size_t>(index)].ask();
        for (int i = 0; i < 3; ++i)
            sum[static_cast<std::size_t>(i)] += v[static_cast<std::size_t>(i)];
    }
    return sum;
}

TEST(LibraryVersion, EachContributorAnswersItsListedVersion)
{
    for (const Contributor& c : Contributors())
        EXPECT_EQ(c.ask(), c.listed) << c.name;
}

TEST(LibraryVersion, BothOverloadsAddTheirContributorsInOrder)
{
    const auto all = Contributors();
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    Version sums{};
    // On every call after the first the outputs still hold earlier results, so the fixed
    // expectations also show that the query overwrites them. Adding would turn the first number
    // into 16 + 17 = 33.
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(GetZaleqInterpolationLibVersion(a, b, c, d, sums[0], sums[1], sums[2]), 0);
        EXPECT_EQ((std::array{a, b, c, d}), (std::array{4, 1, 85, 8}));
        EXPECT_EQ(sums, Sum(all, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
        EXPECT_EQ(sums, (Version{16, 137, 121}));
        EXPECT_EQ(GetZaleqInterpolationLibVersion(a, b, c, d, e, sums[0], sums[1], sums[2]), 0);
        // The longer form puts a 1 in fourth place and moves the 8 to the fifth.
        EXPECT_EQ((std::array{a, b, c, d, e}), (std::array{4, 1, 85, 1, 8}));
        // Against the first list this drops 3, 4, 5 and 13 and adds 14, 15 and 16. For the middle
        // number that is 137 - 5 + 36 = 168.
        EXPECT_EQ(sums, Sum(all, {0, 1, 2, 6, 7, 8, 9, 10, 11, 14, 15, 16, 12}));
        EXPECT_EQ(sums, (Version{17, 168, 124}));
    }
}

TEST(ColumnDefectInterface, ForwardsToTheColumnDefectsOfTheList)
{
    CCSF_Interface columns;
    EXPECT_EQ(columns.GetLastError(), 1);
    int v[3] = {};
    EXPECT_EQ(columns.GetVersion(v[0], v[1], v[2]), 1);
    CBlemishPixel2 list;
    unsigned short x[] = {10, 3}, first[] = {0, 200}, counts[] = {100, 5};
    EXPECT_EQ(columns.SetColumnBlemish(2, x, first, counts, &list), 2);
    // Column 3 lies left of the window, which starts at column 5 and row 50, so only column 10
    // counts.
    EXPECT_EQ(columns.GetColumnBlemishCount(5, 50, 10, 100, &list), 1);
    unsigned short outX[2] = {}, outFirst[2] = {}, outCount[2] = {};
    EXPECT_EQ(columns.GetColumnBlemish(5, 50, 10, 100, &list, 2, outX, outFirst, outCount), 1);
    // Column 10 covers rows 0 to 99. Clipped at row 50 it leaves 50 rows, and the first row is
    // still given in image coordinates, not relative to the window.
    EXPECT_EQ((std::array{outX[0], outFirst[0], outCount[0]}), (std::array<unsigned short, 3>{10, 50, 50}));
    // With room for no entries the answer is 0, although the count query found one.
    EXPECT_EQ(columns.GetColumnBlemish(5, 50, 10, 100, &list, 0, outX, outFirst, outCount), 0);
}

}  // namespace
