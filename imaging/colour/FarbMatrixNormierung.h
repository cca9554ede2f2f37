#pragma once
// The mean-preserving 3 × 3 colour matrix: the least-squares map from sensor triples to target
// triples under the side condition that the mean sensor triple maps exactly onto the mean target.
// It is computed in normalised coordinates (each channel divided by its sum over the patches),
// where the condition says that every row sums to 1; absolute and normalised matrices are
// related by M_abs = diag(Σ_T) · M_n · diag(1 / Σ_S), with Σ = count × mean and count the
// sensor vector's. One object per operation; not shared between threads.
#include "imaging/base/DMatrix.h"
#include "imaging/base/DVektor.h"
#include "imaging/colour/FarbTripel.h"
#include "imaging/colour/FarbTripelVektor.h"

class FarbMatrixNormierung {
public:
    FarbMatrixNormierung();
    FarbMatrixNormierung(const FarbMatrixNormierung&) = delete;
    FarbMatrixNormierung& operator=(const FarbMatrixNormierung&) = delete;
    virtual ~FarbMatrixNormierung();

    // S divided componentwise by its sums into the normalised sensor vector; count and sensor
    // mean set (a mean of (0, 0, 0) without triples). Returns 0.
    int NormiereSensorVektor(FarbTripelVektor* S);
    // The same for the target vector and mean; the count is kept. Returns 0.
    int NormiereZielVektor(FarbTripelVektor* T);
    // K (made 3 × 3) [a][b] = Σ U_i[a] · V_i[b] over i below the larger count (a shorter vector
    // reads its slot 0). Returns 0.
    int KorrelationsMatrix(FarbTripelVektor* U, FarbTripelVektor* V, DMatrix* K);
    // M_abs = diag(count · target mean) · M_n · diag(1 / (count · sensor mean)), both 3 × 3.
    // Returns 0, or −1 (nothing written) when a matrix is not 3 × 3.
    int Entnormierung(DMatrix* Mn, DMatrix* Mabs);
    // M_n = diag(1 / (count · target mean)) · M_abs · diag(count · sensor mean); codes as above.
    int Normierung(DMatrix* Mn, DMatrix* Mabs);
    // out = M · in; −1 unless M is 3 × 3. Returns 0.
    int TripelTransformation(FarbTripel* in, CIE_XYZ* out, DMatrix* M);
    // D = Lab(T_i) − Lab(M · S_i) per patch of T (count set to 0 first), relative to white.
    // Returns 1, or −1 unless M is 3 × 3.
    int LabDifferenzen(FarbTripelVektor* S, FarbTripelVektor* T, CIE_XYZ* white, DMatrix* M, CIE_LabVektor* D);
    // The matrix into M_abs (3 × 3), the sensor mean into meanOut, M_abs · the sensor mean into
    // mappedMeanOut and the Lab differences of every patch relative to the target mean into D.
    // Returns 0; −5 (nothing written) when the system's inverse does not meet its tolerance or
    // the matrix is not finite.
    int BerechneFarbMatrix(FarbTripelVektor* S, FarbTripelVektor* T, Sensor_RGB* meanOut, CIE_XYZ* mappedMeanOut,
                           DMatrix* Mabs, CIE_LabVektor* D);
    // Normalises S and T, M_abs from the given M_n, and both means out. Returns 0.
    int NormierteZuAbsoluterMatrix(FarbTripelVektor* S, FarbTripelVektor* T, CIE_XYZ* sensorMeanOut,
                                   CIE_XYZ* targetMeanOut, DMatrix* Mn, DMatrix* Mabs);
    // Normalises S and T, takes the given means in place of theirs, and M_n from the given M_abs.
    // Returns 0.
    int AbsoluteZuNormierterMatrix(FarbTripelVektor* S, FarbTripelVektor* T, CIE_XYZ* sensorMean, CIE_XYZ* targetMean,
                                   DMatrix* Mn, DMatrix* Mabs);

private:
    int count_ = 0;
    FarbTripelVektor sensor_;
    FarbTripelVektor target_;
    FarbTripel sensorMean_;
    CIE_XYZ targetMean_;
    DMatrix A_, C_, Q_, QInverse_, Mn_;
    DVektor rightHandSides_[3];
    DVektor rows_[3];
};
