#pragma once
// Growable vectors of colour triples. Appending to a full vector adds 250 slots; an index
// outside 0 … count − 1 answers the triple in slot 0, and a vector without any slot answers a
// zero triple of its own. Each typed vector keeps its slots as its own triple type, so the
// typed accessors hand out real objects of that type.
#include <memory>
#include <vector>

#include "gravimund_export.h"
#include "imaging/colour/CIE_Lab.h"
#include "imaging/colour/FarbTripel.h"

class GRAVIMUND_API FarbTripelVektor {
public:
    // count 0 and n slots of (0, 0, 0); none for n ≤ 0.
    explicit FarbTripelVektor(int n = 1);
    FarbTripelVektor(const FarbTripelVektor& other);
    // Copies capacity, count and every slot's values; the slots keep this vector's triple type.
    FarbTripelVektor& operator=(const FarbTripelVektor& other);
    virtual ~FarbTripelVektor();

    // n slots (a negative n counts as 0), existing triples kept, new ones (0, 0, 0); the count
    // is kept, or lowered to n when it was larger. Returns n.
    int Create(int n);
    // Appends; returns the new count.
    int AddFarbTripel(double first, double second, double third);
    FarbTripel* GetElement(int i);
    FarbTripel& operator[](int i);

    int GetCount() const { return count_; }
    int GetCapacity() const { return static_cast<int>(slots_.size()); }
    // Sets the count, limited to 0 … capacity, for callers that refill a vector.
    void SetCount(int n);

protected:
    using SlotMaker = std::unique_ptr<FarbTripel> (*)();
    FarbTripelVektor(int n, SlotMaker make);
    FarbTripel& Slot(int i);

private:
    void Resize(int n);

    SlotMaker make_;
    std::vector<std::unique_ptr<FarbTripel>> slots_;
    std::unique_ptr<FarbTripel> none_;
    int count_ = 0;
};

class GRAVIMUND_API CIE_XYZVektor : public FarbTripelVektor {
public:
    explicit CIE_XYZVektor(int n = 1);
    ~CIE_XYZVektor() override;
    int AddXYZ(double X, double Y, double Z);
    // Stores the XYZ of (x, Y, y): X = Z = 0 when Y is not positive or y is 0.
    int AddxYy(double x, double Y, double y);
    CIE_XYZ* GetElement(int i);
};

class GRAVIMUND_API CIE_xYyVektor : public FarbTripelVektor {
public:
    explicit CIE_xYyVektor(int n = 1);
    ~CIE_xYyVektor() override;
    // Stores the (x, Y, y) of X, Y, Z.
    int AddXYZ(double X, double Y, double Z);
    CIE_xYy* GetElement(int i);
};

class GRAVIMUND_API CIE_xIyVektor : public FarbTripelVektor {
public:
    explicit CIE_xIyVektor(int n = 1);
    ~CIE_xIyVektor() override;
    // Stores the (x, I, y) of X, Y, Z.
    int AddXYZ(double X, double Y, double Z);
    CIE_xIy* GetElement(int i);
};

class GRAVIMUND_API CIE_LabVektor : public FarbTripelVektor {
public:
    explicit CIE_LabVektor(int n = 1);
    ~CIE_LabVektor() override;
    int AddLab(double L, double a, double b);
    CIE_Lab* GetElement(int i);
};

class GRAVIMUND_API Sensor_RGBVektor : public FarbTripelVektor {
public:
    explicit Sensor_RGBVektor(int n = 1);
    ~Sensor_RGBVektor() override;
    int AddRGB(double R, double G, double B);
    Sensor_RGB* GetElement(int i);
};
