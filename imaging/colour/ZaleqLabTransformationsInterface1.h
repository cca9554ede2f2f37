#pragma once
// The Lab transform facade.
//
// SetWeiss (and GetWeiss) rebuild everything from the current settings (InitTML): the matrix M
// is normalised row by row so that the white scaled to GwMax maps to (1, 1, 1), turned into
// integer coefficients with s fraction bits, and the tables Y → L, companding and 1/L are
// built; the other settings act only at that rebuild. A white whose largest component is not
// positive, a matrix row whose product with the white is 0, or resolutions whose tables could
// not be held (XYZ bits outside 1 … 20, table bits outside 0 … 24, a negative shift
// h = B − XB + TM, or more than 2^24 reciprocal entries) keep the previous tables. Until there
// are tables the transforms leave their outputs unchanged and return 0.
//
// Plane transforms: P1 = a + 50 FL, P2 = L, P3 = b + 50 FL, truncated and clamped to
// 0 … trunc(400 FL); a pixel with a channel ≥ GwMax is saturated and gets L = trunc(200 FL).
#include <memory>
#include <vector>

#include "imaging/base/DMatrix.h"
#include "imaging/base/SimdDispatch.h"
#include "imaging/colour/LabTables.h"
#include "imaging/colour/ZaleqLabTransformationsInterface.h"

class GRAVIMUND_API ZaleqLabTransformationsInterface1 : public ZaleqLabTransformationsInterface {
public:
    ZaleqLabTransformationsInterface1();
    ~ZaleqLabTransformationsInterface1() override;

    int GetVersion(int& major, int& minor, int& build) override;
    int GetLastError() override;
    // 1 when the matrix is not 3 × 3 (the previous one kept), else 0.
    int Init(DMatrix* rgbToXyz) override;
    int SetWeiss(double r, double g, double b) override;
    int GetWeiss(double& r, double& g, double& b) override;
    // Also sets the product FL · Fab and the offset 50 · FL.
    int SetFaktor_L(double factor) override;
    int GetFaktor_L(double& factor) override;
    // Also sets the product and the integer factors trunc(500 FL Fab) and trunc(200 FL Fab).
    int SetFaktor_ab(double factor) override;
    int GetFaktor_ab(double& factor) override;
    int SetGwMax(int max) override;
    int GetGwMax(int& max) override;
    int SetTMAufloesung(int bits) override;
    int GetTMAufloesung(int& bits) override;
    int SetXYZAufloesung(int bits) override;
    int GetXYZAufloesung(int& bits) override;
    // Integer path on planes: the number of saturated pixels.
    int Transformation(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3) override;
    int Transformation(int r, int g, int b, int& L, int& a, int& bOut) override;
    int Transformation(double r, double g, double b, double& L, double& a, double& bOut) override;
    // Double path on planes. Returns 0.
    int Transformationd(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3) override;
    // Clears plane, then per unsaturated pixel enters L at column ((1/L · a) >> TM) + o and row
    // ((1/L · b) >> TM) + o, o = trunc(50 FL), keeping the larger L; cells outside the plane
    // are skipped. Returns the number of saturated pixels.
    int Berechne_abHistogrammL2(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* plane) override;
    // The same plane through the kernel of the given form (the slot takes the best one).
    int Berechne_abHistogrammL2(gravimund::simd::Form form, CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3,
                                CI2Matrix* plane);

    // The tables in use; null until the first build.
    std::shared_ptr<const gravimund::colour::LabTables> GetTables() const;
    // Tables that InitTML takes instead of building its own when they were built by an object of
    // the same class from the same inputs (they would come out equal). The white balance hands
    // the tables of one estimate to the next, which spares rebuilding them per estimate.
    void OfferTables(std::shared_ptr<const gravimund::colour::LabTables> tables);

    // The smallest r ≥ 1 with 2^r ≥ v.
    virtual int GetMax2erPotenz(int v);
    virtual int InitTML();
    virtual int InitIntegerKonstanten();
    virtual int InitLutYtoL();
    virtual int InitLutXYZtoXYZ();
    virtual int InitLutLInverFaktor();
    // exp(ln x / 3).
    virtual double Wurzel3(double x);
    // (c · RGB) >> h per row, without limits.
    virtual int Transformation_xyz(int r, int g, int b, int& x, int& y, int& z);
    // N · RGB.
    virtual int Transformation_xyz(double r, double g, double b, double& x, double& y, double& z);
    virtual int Transformation2_xyz(double t, double& f);
    virtual int Transformation2_L(double t, double& L);
    virtual int Transformation_a(int fx, int fy, int& a);
    virtual int Transformation_a(double fx, double fy, double& a);
    virtual int Transformation_b(int fy, int fz, int& b);
    virtual int Transformation_b(double fy, double fz, double& b);

private:
    // The cube roots of the table arguments where the curves use them.
    const std::vector<double>& CubeRoots();

    // The integer path of one pixel; false without tables.
    bool IntegerLab(int r, int g, int b, int& L, int& a, int& bOut);
    bool Saturated(int r, int g, int b) const;
    template <class Path>
    int Planes(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, Path path);

    DMatrix matrix_;
    bool hasMatrix_ = false;
    double white_[3] = {};
    int greyMax_ = 16383;
    int bits_ = 14;
    double factorL_ = 1.0;
    double factorAb_ = 1.0;
    double product_ = 1.0;
    double offset_ = 50.0;
    std::int32_t aFactor_ = 500;
    std::int32_t bFactor_ = 200;
    int tableBits_ = 10;
    int xyzBits_ = 14;
    // The tables in use (none at first), the ones being built by the Init steps and the ones
    // offered for the next InitTML.
    std::shared_ptr<const gravimund::colour::LabTables> current_;
    gravimund::colour::LabTables building_;
    std::shared_ptr<const gravimund::colour::LabTables> offered_;
};
