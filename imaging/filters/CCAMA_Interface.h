#pragma once
// The anti-moire step classes for clients with raw pixel buffers: they wrap the pointers into
// plane descriptors, push their parameters into an anti-moire facade and run its operation.
// A step object made without a facade creates one and deletes it; one made with a facade only
// borrows it. Step objects are not copyable, so that exactly one object deletes an owned facade.
#include "gravimund_export.h"
#include "imaging/base/CI1Matrix.h"
#include "imaging/base/CI2Matrix.h"

class ZaleqAntiMoireInterface;

class GRAVIMUND_API CCAMA_Interface {
public:
    explicit CCAMA_Interface(ZaleqAntiMoireInterface* facade = nullptr);
    CCAMA_Interface(const CCAMA_Interface&) = delete;
    CCAMA_Interface& operator=(const CCAMA_Interface&) = delete;
    virtual ~CCAMA_Interface();

    // Writes 1, 1, 5. Returns 1.
    virtual int GetVersion(int& major, int& minor, int& build);
    virtual int GetLastError();
    // The facade's plain callback and report step. Returns 0.
    virtual int SetProgressFunction(void* callback, int reportStep);
    // The callback with user value, its report step and the user value at full width. Returns 0.
    virtual int SetProgressFunction_mC(void* callback, int reportStep, unsigned long userValue);
    // The largest grey value from, or into, the facade's set 1999. 1, or -1 without a facade.
    virtual int UpdateParameterFromInterface();
    virtual int UpdateParameterToInterface();

    int maxGrey = 16383;
    ZaleqAntiMoireInterface* facade;
    bool ownsFacade;

protected:
    // Reads the set, puts first and second into its two ints and writes it back.
    void WriteSet(int id, int first, int second);
};

class GRAVIMUND_API CCAMA_SigmaMoire : public CCAMA_Interface {
public:
    using CCAMA_Interface::CCAMA_Interface;
    ~CCAMA_SigmaMoire() override;

    // The six descriptors on rows × cols planes of the given pixels. Returns 1.
    int ParameterConversion(int cols, int rows, unsigned short* redIn, unsigned short* greenIn,
                            unsigned short* blueIn, unsigned short* redOut, unsigned short* greenOut,
                            unsigned short* blueOut);
    // Sets 1999 and 8001, then the facade's sigma moire with id 8005: its result.
    int Filter(int cols, int rows, unsigned short* redIn, unsigned short* greenIn, unsigned short* blueIn,
               unsigned short* redOut, unsigned short* greenOut, unsigned short* blueOut);

    CI2Matrix planes[6];
    int boxLength = 10;
    int threshold = 50;
};

class GRAVIMUND_API CCAMA_MaskMoire : public CCAMA_Interface {
public:
    using CCAMA_Interface::CCAMA_Interface;
    ~CCAMA_MaskMoire() override;

    // Mask and six 16-bit planes of rows × cols.
    int ParameterConversion(int cols, int rows, unsigned char* mask, unsigned short* redIn, unsigned short* greenIn,
                            unsigned short* blueIn, unsigned short* redOut, unsigned short* greenOut,
                            unsigned short* blueOut);
    int Filter(int cols, int rows, unsigned char* mask, unsigned short* redIn, unsigned short* greenIn,
               unsigned short* blueIn, unsigned short* redOut, unsigned short* greenOut, unsigned short* blueOut);
    // Mask and six 8-bit planes of rows × cols.
    int ParameterConversion(int cols, int rows, unsigned char* mask, unsigned char* redIn, unsigned char* greenIn,
                            unsigned char* blueIn, unsigned char* redOut, unsigned char* greenOut,
                            unsigned char* blueOut);
    int Filter(int cols, int rows, unsigned char* mask, unsigned char* redIn, unsigned char* greenIn,
               unsigned char* blueIn, unsigned char* redOut, unsigned char* greenOut, unsigned char* blueOut);
    // Mask, interleaved input and output of rows rows, each with its own row length in bytes,
    // and the image width in pixels.
    int ParameterConversion(int width, int rows, int maskCols, unsigned char* mask, int inCols, unsigned char* in,
                            int outCols, unsigned char* out);
    int Filter(int width, int rows, int maskCols, unsigned char* mask, int inCols, unsigned char* in, int outCols,
               unsigned char* out);

    CI1Matrix maskPlane;
    CI2Matrix planes16[6];
    CI1Matrix planes8[6];
    int width = 0;
    int filterLen = 10;
    int markierSwl = 128;

private:
    // Sets 1999 and 10001 before a run.
    void WriteSets();
};
