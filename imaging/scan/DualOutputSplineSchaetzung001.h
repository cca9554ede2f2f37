#pragma once
// The dual-output estimator: collects, per Bayer channel, the difference between a column strip
// left of the sensor's output seam and its mirror right of it over calibration images, turns
// the statistics into a difference curve per block of K grey values, fits a base spline and up
// to 16 extra segments to it, and converts the coefficients to and from the camera firmware's
// table (coefficients × 1024, at most 3 + 64 words).
// Parameters come from callers and parameter lists, tables from the camera: operations refuse
// (1, nothing written) what would leave their arrays, as each comment says. Not copyable.
#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

#include "gravimund_export.h"
#include "imaging/base/CBereich.h"
#include "imaging/scan/DualOutputStatistik001.h"

class CI2Matrix;
class VektorMatrixAlgorithmenInterface;

class GRAVIMUND_API DualOutputSplineSchaetzung001 {
public:
    static constexpr int kMaxSegments = 16;
    static constexpr int kMaxValues = 64;
    static constexpr int kTableWords = 3 + kMaxValues;

    // vm is borrowed; with null the estimator makes and owns its own.
    DualOutputSplineSchaetzung001();
    DualOutputSplineSchaetzung001(VektorMatrixAlgorithmenInterface* vm, int maxGrey, int cutCapacity);
    DualOutputSplineSchaetzung001(const DualOutputSplineSchaetzung001&) = delete;
    DualOutputSplineSchaetzung001& operator=(const DualOutputSplineSchaetzung001&) = delete;
    virtual ~DualOutputSplineSchaetzung001();

    // Offset 0, the built-in region for region type 0, the calibration type's preset, empty
    // statistics. 0.
    virtual int Init();
    // Init, then the offset for the listed columns: its result.
    virtual int Init(int width, int count, int* columns);
    // The smallest offset that keeps the listed columns out of both strips: 0, or 1 (offset
    // unchanged) when the strips would leave an image of that width.
    virtual int BerechneMessbereichOffset(int width, int count, int* columns);
    // One calibration image: 0, or 1 (nothing added) without an image or when a strip does not
    // lie inside it.
    virtual int AddBild(int phase, CI2Matrix* image);
    // The spline header (words 1-3) and 64 values: 0, or 1 with nothing written when h0 ≤ 0, S
    // is outside 0..16, a used segment has A ≤ 0 or covers no or more blocks than there are, the
    // values would exceed 64, or a fit fails.
    virtual int SchaetzeSplinePrm(int offset, int* header, double* values);
    virtual int SchaetzeSplinePrm2(int offset, int* header, double* values);

    int SetParameterMessung(const CBereich* region, int blockWidth, int minCount);
    int GetParameterMessung(CBereich* region, int& blockWidth, int& minCount) const;
    // The arrays hold 16 entries; S of them are used (S outside 0..16 is stored, and refused by
    // the estimation).
    int SetParameterSchaetzung(int channel, int h0, int segments, const int* a, const int* b, const int* c);
    int GetParameterSchaetzung(int& channel, int& h0, int& segments, int* a, int* b, int* c) const;
    int SetKalibrierTyp(int type);
    int GetKalibrierTyp(int& type) const;
    int SetMessbereichTyp(int type);
    int GetMessbereichTyp(int& type) const;
    int InitRampenbildSchaetzParameter00();
    int InitPunktbildSchaetzParameter00();
    int InitPunktbildSchaetzParameter01();
    int InitK7MessbereichParameter00();

    int SetDiffVektoren(int n, const int* x, const int* d0, const int* d1, const int* d2, const int* d3);
    int GetDiffVektoren(int& n, int* x, int* d0, int* d1, int* d2, int* d3) const;
    // Copies only when n is the current length.
    int SetAnzVektoren(int n, const int* c0, const int* c1, const int* c2, const int* c3);
    int GetAnzVektoren(int& n, int* c0, int* c1, int* c2, int* c3) const;
    // 1 for index < 0 (or no image), 2 for fewer than 2 × index + 4 rows, and for GetDiffBild 3
    // for fewer than 2n columns; else 0.
    int SetDiffBild(int index, const CI2Matrix* image);
    int GetDiffBild(int index, CI2Matrix* image) const;
    int CreateDiffLenVektoren(int n);
    int CreateRGBVektoren();
    int ClearRGBVektoren();

    // The table length the current parameters produce; 0 when they produce none.
    int GetAktSplineDefLen() const;
    // The length of a given table, read no further than its 67 words.
    static int GetAktSplineDefLen(const int* table);
    // 0, or 1 with nothing written when h0 ≤ 0 or the base does not fit the table.
    static int ConvertSchaetzWerteInFirmwareFormat(const int* header, const double* values, int* table);
    // CheckFirmwareFormat's fault number for a rejected table (nothing written), else 0.
    static int ConvertFirmwareFormatInSchaetzWerte(const int* table, int* header, double* values);
    static int MultipliziereSchaetzWerte(double factor, const int* header, double* values);
    // 0, or the number of the first fault.
    static int CheckFirmwareFormat(const int* table);

    // Length 0 for a segment at or above S (and for a refused one); "2" forms: segments 0..S − 1.
    int BerechneErweiterungsVektorenLen(int offset, int segment, int& length);
    int BerechneErweiterungsVektorenLen2(int offset, int segment, int& length);
    // The extended vectors into flags and values when capacity holds them: 0, else −1.
    int BerechneErweiterungsVektoren(int offset, int segment, int capacity, int* flags, int* values);
    int BerechneErweiterungsVektoren2(int offset, int segment, int capacity, int* flags, int* values);

    const DualOutputStatistik001& Statistik() const { return statistik_; }
    // Columns by which both strips are moved away from the listed columns.
    int GetMessbereichOffset() const { return regionOffset_; }

private:
    int BlockCount() const;
    bool ParameterGueltig() const;
    int Schaetzen(int offset, int* header, double* values);
    int Erweiterung(int offset, int segment, bool continued, int capacity, int* flags, int* values, int& length);
    bool StreifenImBild(int width, int offset) const;
    void Preset(int minCount, int h0, std::initializer_list<int> a, std::initializer_list<int> b,
                std::initializer_list<int> c);

    int maxGrey_ = 16383;
    int cutCapacity_ = 4000;
    std::array<std::vector<int>, 4> cutValues_;
    std::array<std::vector<int>, 4> cutRows_;
    int n_ = 0;
    std::vector<int> grey_;
    std::array<std::vector<int>, 4> diffs_;
    const int* selectedDiffs_ = nullptr;
    std::array<std::vector<int>, 4> counts_;
    const int* selectedCounts_ = nullptr;
    std::vector<int> ownedDiffs_;
    std::vector<int> ownedCounts_;
    int kalibrierTyp_ = 2;
    int blockWidth_ = 16;
    int minCount_ = 4;
    int channel_ = -1;
    int h0_ = 64;
    int segments_ = 0;
    std::array<int, kMaxSegments> a_{};
    std::array<int, kMaxSegments> b_{};
    std::array<int, kMaxSegments> c_{};
    DualOutputStatistik001 statistik_;
    int messbereichTyp_ = 0;
    CBereich region_;
    int regionOffset_ = 0;
    std::array<int, 4> header_{};
    std::array<double, kMaxValues> values_{};
    bool diffsGiven_ = false;
    bool countsGiven_ = false;
    VektorMatrixAlgorithmenInterface* vm_ = nullptr;
    std::unique_ptr<VektorMatrixAlgorithmenInterface> ownVm_;
};
