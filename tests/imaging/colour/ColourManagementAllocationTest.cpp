// Allocation failures inside the colour-management facade: every allocation of a calibration is
// made to fail in turn. No exception may leave the facade, a failure answers 2, and the colour
// matrix stays the one from before the call.
#include <gtest/gtest.h>

#include <vector>

#include "ColourManagementFixture.h"
#include "FailingAllocation.h"

namespace {

using namespace colour_management_fixture;

std::vector<double> ColourMatrix(ZaleqFarbmanagementInterface& f)
{
    DMatrix c;
    f.GetFarbMatrix(&c);
    return {c.data, c.data + c.rows * c.cols};
}

TEST(ColourManagementAllocation, EveryFailedAllocationOfAFitAnswers2AndKeepsTheMatrix)
{
    const Chart chart(k240, 1e-4);
    Facade f = Prepared(chart);
    Sensor_RGBVektor R = chart.R;
    CIE_LabVektor errors;
    ASSERT_EQ(f->Kalibrierung(3, &R, &errors, nullptr), 0);
    const std::vector<double> before = ColourMatrix(*f);

    int failures = 0;
    for (long n = 0;; ++n) {
        int result = -1;
        {
            FailingAllocation failing(n);
            result = f->Kalibrierung(1, &R, &errors, nullptr);
        }
        if (result == 0)
            break;
        ASSERT_EQ(result, 2) << "allocation " << n;
        ASSERT_EQ(ColourMatrix(*f), before) << "allocation " << n;
        ++failures;
    }
    EXPECT_GT(failures, 10);
    EXPECT_EQ(ColourMatrix(*f).size(), 9u) << "the fit that went through has 3 terms, the one before 6";
}

} // namespace
