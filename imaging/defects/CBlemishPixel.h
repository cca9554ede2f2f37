#pragma once
// Stand-in for the defect maps (point, column and row defects; clusters; double columns), with
// the operations and fields their users reach. Replaced by the defect-pixel subsystem's defect
// maps; until then a map holds only its size and counts. The level-2 map is exported: the camera
// access library keeps one per processing context.
#include "gravimund_export.h"
#include "imaging/facade/StandInObject.h"

class AblaufUeberwachung;

class GRAVIMUND_API CBlemishPixel : public gravimund::StandInObject {
public:
    explicit CBlemishPixel(int capacity = 10000) : StandInObject("CBlemishPixel", 0), capacity(capacity) {}

    virtual int ReadFromBuffer(int words, unsigned short* buffer)
    {
        Log("ReadFromBuffer", {words, buffer != nullptr});
        return 0;
    }
    virtual int WriteToBuffer(int capacity, unsigned short* buffer)
    {
        Log("WriteToBuffer", {capacity, buffer != nullptr});
        return 0;
    }
    virtual int Reset()
    {
        pointCount = columnCount = rowCount = 0;
        return 1;
    }
    virtual int SetAblaufUeberwachung(AblaufUeberwachung* monitor)
    {
        monitor_ = monitor;
        return 1;
    }
    virtual int ResetAblaufUeberwachung()
    {
        monitor_ = nullptr;
        return 1;
    }
    virtual int GetMaxSendCount_Add(int rows, int columns)
    {
        Log("GetMaxSendCount_Add", {rows, columns});
        return 0;
    }

    int rows = 0;
    int columns = 0;
    int pointCount = 0;
    int columnCount = 0;
    int rowCount = 0;
    int capacity;

private:
    AblaufUeberwachung* monitor_ = nullptr;
};

class GRAVIMUND_API CBlemishPixel1 : public CBlemishPixel {
public:
    explicit CBlemishPixel1(int capacity = 10000) : CBlemishPixel(capacity) {}

    int Reset() override
    {
        clusterCount = 0;
        return CBlemishPixel::Reset();
    }

    int clusterCount = 0;
};

class GRAVIMUND_API CBlemishPixel2 : public CBlemishPixel1 {
public:
    explicit CBlemishPixel2(int capacity = 10000);
    ~CBlemishPixel2() override;

    int Reset() override
    {
        doubleColumnCount = 0;
        return CBlemishPixel1::Reset();
    }
    virtual int AddCBlemishPixel2(CBlemishPixel2* other)
    {
        Log("AddCBlemishPixel2", {other != nullptr});
        return 1;
    }

    int doubleColumnCount = 0;
};
