#pragma once
// Stand-in for the white-balance facade's implementation, replaced by the colour subsystem: it
// stores what its setters are given, logs its estimates and leaves the gains it is handed as
// they are (result 0, qualities 0).
#include <array>

#include "imaging/colour/ZaleqAWBInterface.h"
#include "imaging/facade/StandInObject.h"

class ZaleqAWBInterface1 final : public ZaleqAWBInterface, private gravimund::StandInObject {
public:
    ZaleqAWBInterface1();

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
    int SetParameter(const int* ints, const double* doubles) override;
    int GetParameter(int* ints, double* doubles) override;
    int AWBBerechnungPuffer(int flag, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CI2Matrix* plane,
                            double& column, double& row, double* rgb, int& quality1, int& quality2) override;
    int AWBBerechnung(int flag, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, double* rgb, int& quality1,
                      int& quality2) override;
    int AWBBerechnungTripel(int flag, CI2Matrix* plane, const double* rgb, double& column, double& row,
                            int value) override;

private:
    std::array<double, 9> matrix_{1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::array<double, 3> referenceA_{1, 1, 1};
    std::array<double, 3> referenceB_{1, 1, 1};
    std::array<int, 3> ints_{1023, 100, 95};
    std::array<double, 4> doubles_{0.4, 10.0, 0.1, 85.0};
};
