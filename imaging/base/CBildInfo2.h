#pragma once
// Weighted first and second moments of a point distribution, merged by weight, with the
// principal moments of inertia and their directions.
#include "gravimund_export.h"

class GRAVIMUND_API CBildInfo2 {
public:
    CBildInfo2() = default;
    CBildInfo2(const CBildInfo2&) = default;
    CBildInfo2& operator=(const CBildInfo2&) = default;
    virtual ~CBildInfo2();

    // Every field 0. Returns 0.
    int Init();
    // Returns 0.
    int Set(double weight, double mu, double mv, double meanUU, double meanUV, double meanVV);
    // Weighted merge; nothing changes when the total weight is not above 0. Returns 0.
    int Update(const CBildInfo2& other);
    // The principal moments of the covariance. Returns 0.
    int GetTraegheitsMomente(double& lambda1, double& lambda2) const;
    // The principal moments and their directions; an angle whose denominator is 0 (and both,
    // when the moments are not real) stays π/4. Returns 0.
    int GetTraegheitsMomente2(double& lambda1, double& lambda2, double& angle1, double& angle2) const;

    double mu = 0.0;
    double mv = 0.0;
    double meanUU = 0.0;
    double meanUV = 0.0;
    double meanVV = 0.0;
    double weight = 0.0;
};
