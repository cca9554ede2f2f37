/*
 * Declares the concrete facade that holds a client's parameter sets as flat int arrays next to the
 * estimator that consumes them. The arrays and the estimator may differ between a SetParameter and
 * the following Init, and changed_ records that a client has set values at all.
 */
#pragma once
// The dual-output calibration facade over its own estimator. The parameter sets are handed to
// the estimator at each Init once SetParameter has been called; at creation they are read
// back from the estimator's defaults.
#include <memory>

#include "imaging/base/CBereich.h"
#include "imaging/scan/DualOutputCalibrationInterface.h"

class DualOutputSplineSchaetzung001;

class DualOutputCalibrationInterface1 final : public DualOutputCalibrationInterface {
public:
    DualOutputCalibrationInterface1(VektorMatrixAlgorithmenInterface* vm, int maxGrey, int cutCapacity);
    // Defined in the .cpp file, where the estimator is a complete type; unique_ptr could not
    // delete it from the forward declaration above.
    ~DualOutputCalibrationInterface1() override;

    int GetVersion(int& major, int& minor, int& build, int& revision) override;
    int GetLastError() override;
    int SetParameter(int id, int* ints, double* doubles) override;
    int GetParameter(int id, int* ints, double* doubles) override;
    int GetParameterLen(int id, int* ints, int* doubles) override;
    int GetAktSplineDefLen(int* table) override;
    int GetAktSplineDefLen() override;
    int Init(int width, int count, int* columns) override;
    int Init() override;
    int AddBild(int phase, int width, int height, unsigned short* pixels) override;
    int SchaetzeSplinePrm(int offset, int* table) override;
    int SchaetzeSplinePrm2(int offset, int* table) override;
    int SetDiffVektoren(int n, int* x, int* d0, int* d1, int* d2, int* d3) override;
    int GetDiffVektoren(int& n, int* x, int* d0, int* d1, int* d2, int* d3) override;
    int SetAnzVektoren(int n, int* c0, int* c1, int* c2, int* c3) override;
    int GetAnzVektoren(int& n, int* c0, int* c1, int* c2, int* c3) override;
    int SetDiffBild(int index, int width, int height, unsigned short* pixels) override;
    int GetDiffBild(int index, int width, int height, unsigned short* pixels) override;
    int BerechneErweiterungsVektorenLen(int offset, int segment, int& length) override;
    int BerechneErweiterungsVektorenLen2(int offset, int segment, int& length) override;
    int BerechneErweiterungsVektoren(int offset, int segment, int capacity, int* flags, int* values) override;
    int BerechneErweiterungsVektoren2(int offset, int segment, int capacity, int* flags, int* values) override;

private:
    static constexpr int kMessungLen = 7;
    // Four single values and three blocks of 16 segment entries: 4 + 3 × 16 = 52.
    static constexpr int kSchaetzungLen = 52;

    // From the cached sets to the estimator; the next one goes the opposite way.
    void UebertrageParameter();
    void UebernehmeParameter();
    // The template body sits in the .cpp file, so it can be instantiated only there.
    template <class Run>
    int Schaetzen(int* table, Run run);

    CBereich region_;
    std::unique_ptr<DualOutputSplineSchaetzung001> estimator_;
    // Both arrays are longer than their sets; just the first 7 and 52 entries are exchanged with
    // clients.
    int messung_[20] = {};
    int schaetzung_[100] = {};
    // Set by SetParameter and not reset.
    bool changed_ = false;
};
