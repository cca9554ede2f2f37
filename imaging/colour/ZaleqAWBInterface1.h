#pragma once
// The automatic white-balance facade: it keeps the camera matrix, the two reference whites, the
// largest sample value and the tuning parameters, and a 1000 × 1000 chroma plane of its own,
// and runs a fresh estimator for every estimate. The Lab tables of the last estimate are kept and
// offered to the next estimator, which takes them when its settings give the same tables (the
// usual case: a camera's settings rarely change between frames). One caller at a time; every
// operation returns 0.
#include <array>
#include <memory>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/DMatrix.h"
#include "imaging/colour/ZaleqAWBInterface.h"

class ZQAWBProcessing000;

namespace gravimund::colour {
struct LabTables;
}

class ZaleqAWBInterface1 final : public ZaleqAWBInterface {
public:
    ZaleqAWBInterface1();
    ZaleqAWBInterface1(const ZaleqAWBInterface1&) = delete;
    ZaleqAWBInterface1& operator=(const ZaleqAWBInterface1&) = delete;
    ~ZaleqAWBInterface1() override;

    // False when the chroma plane could not be allocated.
    bool HasPlane() const { return plane_.data != nullptr; }

    int GetVersion(int& major, int& minor, int& build) override;
    int GetLastError() override { return 0; }
    int SetFarbMatrix(const double* matrix) override;
    int GetFarbMatrix(double* matrix) override;
    int SetGwMax(int value) override;
    int GetGwMax(int& value) override;
    int SetFarbTripelB(const double* rgb) override;
    int GetFarbTripelB(double* rgb) override;
    int SetFarbTripelA(const double* rgb) override;
    int GetFarbTripelA(double* rgb) override;
    // ints: GwMax, count limit, percentage of GwMax used as the effective maximum; doubles:
    // chroma factor, a reserved value, percentage of cells, brightness reference.
    int SetParameter(const int* ints, const double* doubles) override;
    int GetParameter(int* ints, double* doubles) override;
    // The estimate into the caller's plane, which then holds the chroma plane with its marks;
    // the brightness reference stays 85.0. Returns the measured centroid.
    int AWBBerechnungPuffer(int flag, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CI2Matrix* plane,
                            double& column, double& row, double* rgb, int& quality1, int& quality2) override;
    // The estimate in the facade's own plane, with the brightness reference of the parameters.
    int AWBBerechnung(int flag, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, double* rgb, int& quality1,
                      int& quality2) override;
    // Marks the plane point of rgb in the caller's plane and returns its column and row.
    int AWBBerechnungTripel(int flag, CI2Matrix* plane, const double* rgb, double& column, double& row,
                            int value) override;

private:
    // A fresh estimator with the effective maximum, the matrix, the tuning parameters, the
    // references and the kept Lab tables.
    std::unique_ptr<ZQAWBProcessing000> Estimator() const;
    // Keeps the Lab tables an estimator made its chroma plane with.
    void KeepTables(const ZQAWBProcessing000& estimator);

    DMatrix matrix_{3, 3};
    std::array<double, 3> referenceA_{1, 1, 1};
    std::array<double, 3> referenceB_{1, 1, 1};
    std::array<int, 3> ints_{1023, 100, 95};
    std::array<double, 4> doubles_{0.4, 10.0, 0.1, 85.0};
    CI2Matrix plane_;
    std::shared_ptr<const gravimund::colour::LabTables> labTables_;
};
