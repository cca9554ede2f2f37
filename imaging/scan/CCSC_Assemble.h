#pragma once
// The assembly of one sensor-shift scan on raw buffers: the caller's planes (1 red, 2 green or
// both greens, 3 second green, 4 blue, 5 saturation count) are adopted as views, zeroed by
// InitAssemble, filled by one step per exposure, optionally balanced, and turned into the
// output through the facade's modes 15002 + offset. Set 15001 and the largest grey value go
// into the facade before every call. The black level (50) and the mode offsets (0, 3, 4) have
// no setters: the system uses only these.
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/GeometryRecords.h"
#include "imaging/scan/CCSC_Interface.h"

class CBereich;

class GRAVIMUND_API CCSC_Assemble : public CCSC_Interface {
public:
    explicit CCSC_Assemble(ZaleqInterpolationsInterface* raw = nullptr);
    ~CCSC_Assemble() override;

    // Set 1999, then set 15001 into the assembly parameters. 1; −1 without a facade.
    int UpdateParameterFromInterface() override;
    int UpdateParameterToInterface() override;
    // Adopt the caller's buffers (rows = height, columns = width): planes 1-5, 1-4, or 1, 2, 4.
    // Return 0.
    virtual int SetAssembleMatrizen(int width, int height, unsigned short* p1, unsigned short* p2, unsigned short* p3,
                                    unsigned short* p4, unsigned short* p5);
    virtual int SetAssembleMatrizen(int width, int height, unsigned short* p1, unsigned short* p2, unsigned short* p3,
                                    unsigned short* p4);
    virtual int SetAssembleMatrizen(int width, int height, unsigned short* p1, unsigned short* p2, unsigned short* p4);
    // Plane 1's size and the buffers in the same orders. Return 0.
    virtual int GetAssembleMatrizen(int& width, int& height, unsigned short*& p1, unsigned short*& p2,
                                    unsigned short*& p3, unsigned short*& p4, unsigned short*& p5);
    virtual int GetAssembleMatrizen(int& width, int& height, unsigned short*& p1, unsigned short*& p2,
                                    unsigned short*& p3, unsigned short*& p4);
    virtual int GetAssembleMatrizen(int& width, int& height, unsigned short*& p1, unsigned short*& p2,
                                    unsigned short*& p4);
    // Starts a scan: stores the Bayer code and zeroes every adopted plane. Returns 0.
    virtual int InitAssemble(int bayer);
    // One exposure (width × height): both greens into plane 2.
    virtual int AssembleStep(RGBScanPosition* pos, int width, int height, unsigned short* exposure);
    // Red-anchored.
    virtual int AssembleStep(RGBRotPosition* pos, int width, int height, unsigned short* exposure);
    // Greens into planes 2 and 3.
    virtual int AssembleStep2(RGBScanPosition* pos, int width, int height, unsigned short* exposure);
    // As AssembleStep2 with the position mirrored within its period.
    virtual int AssembleStep2i(RGBScanPosition* pos, int width, int height, unsigned short* exposure);
    // As AssembleStep2, counting saturated samples in plane 5; keeps pos as the scan's position.
    virtual int AssembleStep3(RGBScanPosition* pos, int width, int height, unsigned short* exposure);
    // Means of planes 1-4 per sub-position of the kept period, over plane 1.
    virtual int EvaluateScanStatistik(int count, double* m1, double* m2, double* m3, double* m4);
    virtual int ScanBalance();
    // Border mirroring, then the output in place (planes 1, 2, 4) or into r, g, b (width ×
    // height); the sum of both results.
    virtual int ScanOutput(CBereich* region);
    virtual int ScanOutput(CBereich* region, int width, int height, unsigned short* r, unsigned short* g,
                           unsigned short* b);
    virtual int ScanOutputWithFilter(CBereich* region);
    virtual int ScanOutputWithFilter(CBereich* region, int width, int height, unsigned short* r, unsigned short* g,
                                     unsigned short* b);

    int bayer = 1;
    CI2Matrix exposure;
    CI2Matrix planes[5];
    RGBScanPosition position;
    int black = 50;
    int assembleParameter0 = 1;
    int assembleParameter1 = 1;
    int assembleModeOffset = 0;
    int outputModeOffset = 3;
    int filteredOutputModeOffset = 4;

private:
    int Mode(int offset) const { return 15002 + offset; }
    // One assembly step: borrows the exposure, pushes the parameters and runs call(facade).
    template <class F> int Step(int width, int height, unsigned short* data, F&& call);
    // One output: pushes the parameters, mirrors the borders and adds call(facade).
    template <class F> int Output(F&& call);
};
