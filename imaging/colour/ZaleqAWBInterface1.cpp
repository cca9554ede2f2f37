#include "imaging/colour/ZaleqAWBInterface1.h"

#include <algorithm>

namespace {

template <std::size_t N>
int store(std::array<double, N>& to, const double* from)
{
    if (from != nullptr)
        std::copy_n(from, N, to.begin());
    return 0;
}

template <std::size_t N>
int report(const std::array<double, N>& from, double* to)
{
    if (to != nullptr)
        std::copy(from.begin(), from.end(), to);
    return 0;
}

}  // namespace

ZaleqAWBInterface1::ZaleqAWBInterface1() : StandInObject("ZaleqAWBInterface1", 1023) {}

int ZaleqAWBInterface1::GetVersion(int& major, int& minor, int& build)
{
    major = 1;
    minor = 0;
    build = 6;
    return 0;
}

int ZaleqAWBInterface1::SetFarbMatrix(const double* matrix) { return store(matrix_, matrix); }
int ZaleqAWBInterface1::GetFarbMatrix(double* matrix) { return report(matrix_, matrix); }

int ZaleqAWBInterface1::SetGwMax(int value)
{
    ints_[0] = value;
    maxGrey = value;
    return 0;
}

int ZaleqAWBInterface1::GetGwMax(int& value)
{
    value = ints_[0];
    return 0;
}

int ZaleqAWBInterface1::SetFarbTripelB(const double* rgb) { return store(referenceB_, rgb); }
int ZaleqAWBInterface1::GetFarbTripelB(double* rgb) { return report(referenceB_, rgb); }
int ZaleqAWBInterface1::SetFarbTripelA(const double* rgb) { return store(referenceA_, rgb); }
int ZaleqAWBInterface1::GetFarbTripelA(double* rgb) { return report(referenceA_, rgb); }

int ZaleqAWBInterface1::SetParameter(const int* ints, const double* doubles)
{
    if (ints != nullptr)
        std::copy_n(ints, ints_.size(), ints_.begin());
    maxGrey = ints_[0];
    return store(doubles_, doubles);
}

int ZaleqAWBInterface1::GetParameter(int* ints, double* doubles)
{
    if (ints != nullptr)
        std::copy(ints_.begin(), ints_.end(), ints);
    return report(doubles_, doubles);
}

int ZaleqAWBInterface1::AWBBerechnungPuffer(int flag, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*, double&,
                                            double&, double*, int& quality1, int& quality2)
{
    Log("AWBBerechnungPuffer", {flag});
    quality1 = quality2 = 0;
    return 0;
}

int ZaleqAWBInterface1::AWBBerechnung(int flag, CI2Matrix*, CI2Matrix*, CI2Matrix*, double*, int& quality1,
                                      int& quality2)
{
    Log("AWBBerechnung", {flag});
    quality1 = quality2 = 0;
    return 0;
}

int ZaleqAWBInterface1::AWBBerechnungTripel(int flag, CI2Matrix*, const double*, double&, double&, int value)
{
    Log("AWBBerechnungTripel", {flag, value});
    return 0;
}
