#pragma once
// One white-balance estimate. Pixels become points of a 1000 × 1000 chroma plane (column and
// row from a / L and b / L relative to the mid white, brightness 10 · L); the centroid of the
// brightest cells is projected onto the segment between the plane points P and Q of the two
// reference whites A and B, and the projected point R, back in camera RGB, is the estimated
// white. Plane points are (column, brightness, row). Made for one estimate and destroyed after
// it; every operation returns 0.
#include <memory>

#include "gravimund_export.h"

class CI2Matrix;
class DMatrix;
class ZaleqFarbtransformationsInterface;
class ZaleqLabTransformationsInterface1;

namespace gravimund::colour {
struct LabTables;
}

class GRAVIMUND_API ZQAWBProcessing000 {
public:
    // maxGrey: the effective largest sample; M: the 3 × 3 camera-RGB-to-XYZ matrix.
    ZQAWBProcessing000(int maxGrey, const DMatrix* M);
    ZQAWBProcessing000(const ZQAWBProcessing000&) = delete;
    ZQAWBProcessing000& operator=(const ZQAWBProcessing000&) = delete;
    virtual ~ZQAWBProcessing000();

    // Stores A and B, makes the mid white halfway between them and the plane points P and Q.
    virtual int InitWeissReferenzen(const double A[3], const double B[3]);
    // Stores the three whites as given and makes P and Q relative to W.
    virtual int InitWeissReferenzen3(const double A[3], const double W[3], const double B[3]);
    // The whole estimate into plane (cleared first); returns the measured centroid and marks P
    // and Q with 8192 and R with 4096. The first reaches the chroma plane through
    // BerechneHistogramm, the second directly.
    virtual int BerechneAWB(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CI2Matrix* plane, double& column,
                            double& row);
    virtual int BerechneAWBDirekt(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CI2Matrix* plane,
                                  double& column, double& row);
    // The white of R (largest component 1) and the two quality numbers.
    virtual int GetErgebnis(double rgb[3], int& quality1, int& quality2);
    virtual int BerechneHistogramm(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CI2Matrix* plane);
    // The chroma plane through the Lab facade; counts the saturated pixels.
    virtual int BerechneHistogrammDirekt(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CI2Matrix* plane);
    // The centroid of the brightest cells (marked, with the axes) and quality 2.
    virtual int BerechneMaximaUndGuete(CI2Matrix* plane, double& column, double& row);
    // A square of value at (row, column), truncated.
    virtual int MarkiereQuadrat(double column, double row, CI2Matrix* plane, int value);
    virtual int TripelZuHistogrammPunkt(const double rgb[3], double point[3]);
    // The k = 100 / L of the forward mapping is not undone.
    virtual int HistogrammPunktZuTripel(const double point[3], double rgb[3]);
    // The distance of p and q in the plane (first and third coordinates).
    virtual int AbstandEbene(const double p[3], const double q[3], double& d);
    // R from M on the segment P … Q (clamped to the margin) and quality 1.
    virtual int BerechneProjektionUndGuete();

    // The Lab tables of the last chroma plane, and tables of an earlier estimate that the chroma
    // plane takes when its settings match (ZaleqLabTransformationsInterface1::OfferTables).
    std::shared_ptr<const gravimund::colour::LabTables> GetLabTables() const;
    void OfferLabTables(std::shared_ptr<const gravimund::colour::LabTables> tables);

    double referenceA[3] = {1, 1, 1};
    double midWhite[3] = {1, 1, 1};
    double referenceB[3] = {1, 1, 1};
    double P[3] = {};
    double Q[3] = {};
    double measured[3] = {};
    double R[3] = {};
    double result[3] = {};
    double t = 0;
    double margin = 0.3;
    double distance = 0;
    double distanceWeight = 50.0;
    int quality1 = 0;
    int quality2 = 0;
    double chromaFactor = 0.4;
    int countLimit = 100;
    double cellPercent = 0.1;
    double brightnessReference = 85.0;
    int saturated = 0;
    int maxGrey = 0;

private:
    // The XYZ of the mid white scaled to the largest sample.
    void WhitePoint(double xyz[3]);
    // The steps after the chroma plane: centroid, quality 2, projection, quality 1 and marks.
    void Evaluate(CI2Matrix* plane, double& column, double& row);

    std::unique_ptr<ZaleqFarbtransformationsInterface> forward_;
    std::unique_ptr<ZaleqFarbtransformationsInterface> inverse_;
    std::unique_ptr<ZaleqLabTransformationsInterface1> lab_;
};
