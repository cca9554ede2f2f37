#pragma once
// The column defect searches: the image is averaged down each column over the pixels of one
// Bayer colour (BlemishSpaltenSuche2 leaves each window's smallest and largest value out), so
// that a column slightly off its neighbours stands out; the directional cluster search runs on
// the averaged image, and its column and double-column defects that are long enough, widened by
// the averaging length, are merged into the output map. Not thread-safe; the object shares its
// monitor with the objects it owns, which run one after another.
#include <memory>

#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/SchrittProtokoll.h"

class AblaufUeberwachung;
class BlemishClusterSuche4;
class BlemishClusterSuche5;
class CBlemishPixel2;
class CTimeTable;
class SchnelleFilterBMmitAbbruch;

class BlemishSpaltenSuche1 {
public:
    explicit BlemishSpaltenSuche1(AblaufUeberwachung* monitor);
    // The owned searches, map and filter belong to one object only.
    BlemishSpaltenSuche1(const BlemishSpaltenSuche1&) = delete;
    BlemishSpaltenSuche1& operator=(const BlemishSpaltenSuche1&) = delete;
    virtual ~BlemishSpaltenSuche1();

    // Replaces the map's lists by the column and double-column defects found. Returns 0;
    // raises 2 (no work image) and passes the internal search's exceptions on. An image too low
    // for the column average (fewer than 20 rows) gives no defects.
    virtual int Suchen(CI2Matrix* image, CBlemishPixel2* map);
    // The column average of 2N + 1 same-colour pixels into the work image: 0, or the filter's
    // negative error.
    virtual int SpaltenMittelung();
    // Drops the internal map's points, rows and clusters and its columns and double columns of
    // N / 3 rows or fewer, and widens the others by N rows within the image.
    virtual int SpaltenExtraktion();
    virtual int ParameterInitUndCheck();
    virtual int ParameterExit();
    // Int 1: N; int 4: the internal search (10: BlemishClusterSuche4, else BlemishClusterSuche5);
    // doubles 7-10: its four factors in percent. Return 1.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);
    virtual int GetMaxSendCount(int rows, int columns);

    CTimeTable* GetZeitTabelle() { return log.Table(); }

    int C = 0;
    int R = 0;
    CI2Matrix* image = nullptr;
    CBlemishPixel2* map = nullptr;
    CI2Matrix work;
    std::unique_ptr<CBlemishPixel2> internalMap;
    int choice = 10;
    std::unique_ptr<BlemishClusterSuche4> search4;
    std::unique_ptr<BlemishClusterSuche5> search5;
    std::unique_ptr<SchnelleFilterBMmitAbbruch> boxFilter;
    int N = 10;
    double factors[4] = {0.02, 0.1, 0.02, 0.1};
    gravimund::defects::SchrittProtokoll log;
    AblaufUeberwachung* monitor;

protected:
    BlemishClusterSuche4& InternalSearch() const;
};

class BlemishSpaltenSuche2 : public BlemishSpaltenSuche1 {
public:
    using BlemishSpaltenSuche1::BlemishSpaltenSuche1;

    int SpaltenMittelung() override;
};
