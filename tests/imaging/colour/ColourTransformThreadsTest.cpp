#include "imaging/colour/ZaleqFarbtransformationsInterface1.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/imaging/colour/ColourTransformFixture.h"

namespace {

// What the development pipeline does per tile: one facade each, set up alike.
void Prepare(ZaleqFarbtransformationsInterface1& f, int model)
{
    DMatrix c = model <= 2 ? MatrixOf(3, 3, {1.6, -0.4, -0.2, -0.3, 1.5, -0.2, -0.1, -0.5, 1.6})
                           : MatrixOf(3, 9, {1, 0, 0, 0.0001, 0, 0, 0.01, 0, 0, 0, 1, 0, 0, 0.0001, 0, 0, 0.01, 0,
                                             0, 0, 1, 0, 0, 0.0001, 0, 0, 0.01});
    f.SetPCSMatrix(model, &c);
}

void Transform(FacadePlanes& p, int model)
{
    ZaleqFarbtransformationsInterface1 f;
    Prepare(f, model);
    f.TransformationBild(&p.p1, &p.p2, &p.p3, 16383, 0);
}

// Two facades on two threads over copies of the same planes give what one facade gives.
TEST(ColourTransformThreads, TwoFacadesAtOnceMatchOne)
{
    struct Case {
        int model, rows, cols;
    };
    for (const Case c : {Case{1, 1536, 2048}, Case{6, 96, 128}}) {
        FacadePlanes input(c.rows, c.cols);
        input.Random(16383, 11);
        FacadePlanes expected = input;
        Transform(expected, c.model);
        FacadePlanes first = input;
        FacadePlanes second = input;
        std::thread a([&] { Transform(first, c.model); });
        std::thread b([&] { Transform(second, c.model); });
        a.join();
        b.join();
        EXPECT_TRUE(first == expected) << c.model;
        EXPECT_TRUE(second == expected) << c.model;
    }
}

}  // namespace
