/*
 * Turns a model number into a factory, a term count and a fitting strategy. ModelFor splits the
 * number into a row of kClasses and a strategy, and With joins the two.
 */
#include "imaging/colour/FarbmanagementModelle.h"

namespace gravimund::colour {

namespace {

template <class Model> KalibriereKoeffModell000* Make()
{
    // The object comes from plain new, so whoever calls make has to delete it.
    return new Model();
}

struct ModelClass {
    KalibriereKoeffModell000* (*make)();
    int terms;
};

// 002 … 015 in order.
constexpr ModelClass kClasses[] = {
    {Make<KalibriereKoeffModell002>, 3},  {Make<KalibriereKoeffModell003>, 6},  {Make<KalibriereKoeffModell004>, 9},
    {Make<KalibriereKoeffModell005>, 16}, {Make<KalibriereKoeffModell006>, 20}, {Make<KalibriereKoeffModell007>, 6},
    {Make<KalibriereKoeffModell008>, 11}, {Make<KalibriereKoeffModell009>, 6},  {Make<KalibriereKoeffModell010>, 9},
    {Make<KalibriereKoeffModell011>, 12}, {Make<KalibriereKoeffModell012>, 9},  {Make<KalibriereKoeffModell013>, 12},
    {Make<KalibriereKoeffModell014>, 6},  {Make<KalibriereKoeffModell015>, 6},
};

constexpr FitForm kUniform = &KalibriereKoeffModell000::KalibriereKoeffModell_SU;
constexpr FitForm kLab = &KalibriereKoeffModell000::KalibriereKoeffModell_SG;
constexpr FitForm kLabTwoPass = &KalibriereKoeffModell000::KalibriereKoeffModell_SGG;
constexpr FitForm kJoint = &KalibriereKoeffModell000::KalibriereKoeffModell_K;
constexpr FitForm kByThree[] = {kUniform, kLab, kJoint};

ModelChoice With(int classIndex, FitForm strategy)
{
    return {kClasses[classIndex].make, kClasses[classIndex].terms, strategy};
}

} // namespace

// For 0 … 35 the quotient by 3 is the row and the remainder the strategy: 16 gives row 5 (class
// 007, 6 terms) with kLab. 54 … 59 do the same for rows 12 and 13, and n % 3 still works because
// 54 is divisible by 3. The two-pass numbers map one to one onto rows. Numbers in the gaps, such
// as 40, act like 0.
ModelChoice ModelFor(unsigned model)
{
    const int n = static_cast<int>(model);
    if (n <= 35)
        return With(n / 3, kByThree[n % 3]);
    if (n >= 54 && n <= 59)
        return With(12 + (n - 54) / 3, kByThree[n % 3]);
    if (n >= 60 && n <= 71)
        return With(n - 60, kLabTwoPass);
    if (n == 77 || n == 78)
        return With(12 + (n - 77), kLabTwoPass);
    return With(0, kUniform);
}

} // namespace gravimund::colour
