/*
 * Merges weighted moments of point sets and derives principal moments from them. The fields hold
 * raw means of products, which combine linearly under Update; Principal subtracts the means only
 * when a result is asked for.
 */
#include "imaging/base/CBildInfo2.h"

#include <cmath>
#include <initializer_list>

namespace {

struct Moments {
    double vv;
    double c;
    double lambda1;
    double lambda2;
    bool real;
};

// Solves the characteristic equation of the 2 × 2 covariance matrix, larger root first. With
// variances 2 and 2 and covariance 1, h is -2 and d is 1, giving 3 and 1.
Moments Principal(const CBildInfo2& info)
{
    const double vu = info.meanUU - info.mu * info.mu;
    const double vv = info.meanVV - info.mv * info.mv;
    const double c = info.meanUV - info.mu * info.mv;
    const double h = -(vu + vv) / 2;
    const double d = h * h - (vu * vv - c * c);
    // In exact arithmetic d is a sum of squares, so only rounding or a NaN reaches the fallback of
    // half the trace and 0.
    if (d >= 0)
        return {vv, c, std::sqrt(d) - h, -std::sqrt(d) - h, true};
    return {vv, c, -h, 0.0, false};
}

}  // namespace

CBildInfo2::~CBildInfo2() = default;

int CBildInfo2::Init()
{
    *this = CBildInfo2();
    return 0;
}

int CBildInfo2::Set(double newWeight, double newMu, double newMv, double uu, double uv, double vv)
{
    weight = newWeight;
    mu = newMu;
    mv = newMv;
    meanUU = uu;
    meanUV = uv;
    meanVV = vv;
    return 0;
}

int CBildInfo2::Update(const CBildInfo2& other)
{
    const double total = weight + other.weight;
    // Written as a negation so that a NaN total is rejected too.
    if (!(total > 0))
        return 0;
    for (double CBildInfo2::*field : {&CBildInfo2::mu, &CBildInfo2::mv, &CBildInfo2::meanUU, &CBildInfo2::meanUV,
                                      &CBildInfo2::meanVV})
        this->*field = (other.weight * other.*field + weight * this->*field) / total;
    // The loop above still needs the old weight, so it is replaced last.
    weight = total;
    return 0;
}

int CBildInfo2::GetTraegheitsMomente(double& lambda1, double& lambda2) const
{
    const Moments moments = Principal(*this);
    lambda1 = moments.lambda1;
    lambda2 = moments.lambda2;
    return 0;
}

int CBildInfo2::GetTraegheitsMomente2(double& lambda1, double& lambda2, double& angle1, double& angle2) const
{
    angle1 = 0.7853981633974483;
    angle2 = 0.7853981633974483;
    const Moments moments = Principal(*this);
    lambda1 = moments.lambda1;
    lambda2 = moments.lambda2;
    if (!moments.real)
        return 0;
    if (moments.vv - lambda1 != 0)
        angle1 = std::atan(moments.c / (moments.vv - lambda1));
    if (moments.vv - lambda2 != 0)
        angle2 = std::atan(moments.c / (moments.vv - lambda2));
    return 0;
}
