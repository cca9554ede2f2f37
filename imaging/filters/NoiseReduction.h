#pragma once
// A sequence of noise-filter steps on one plane or three, read from a parameter record: integers
// 0-49 and 50-99 are two parameter blocks in the noise set's layout (doubles 0-19 and 20-39),
// integer 100 the number of steps and the integers after it the step codes. Code k (0-19) runs
// the filter algorithms[k % 10] with block 1 when k > 9, else block 0, through the noise-filter
// step given to the constructor (not owned). Each step's result is the next step's input, so
// the inputs are overwritten by intermediate results; a sequence without a step copies the
// inputs to the outputs.
#include "gravimund_export.h"

class CCAP_NoiseFilter;
class ProzessPrm;

class GRAVIMUND_API NoiseReduction {
public:
    explicit NoiseReduction(CCAP_NoiseFilter* step);
    NoiseReduction(const NoiseReduction&) = default;
    NoiseReduction& operator=(const NoiseReduction&) = default;
    virtual ~NoiseReduction();

    // width × height samples per buffer, row after row; the last argument is not used. Step
    // codes outside 0-19 and codes beyond the end of the integer vector are skipped. Returns 0.
    virtual int ProzessFilter(ProzessPrm* record, int width, int height, unsigned short* in, unsigned short* out,
                              double* unused);
    virtual int ProzessFilter(ProzessPrm* record, int width, int height, unsigned short* inRed,
                              unsigned short* inGreen, unsigned short* inBlue, unsigned short* outRed,
                              unsigned short* outGreen, unsigned short* outBlue, double* unused);
    // Block 0 or 1 of the vectors into the step's parameters: −1 for fewer than 120 integers, −2
    // for fewer than 40 doubles, −3 for another block.
    virtual int UpdateCCAPParameterFromVektoren(int block, int intCount, int doubleCount, int* ints, double* doubles);

    int algorithms[10] = {6003, 6006, 6005, 6009, 6018, 6017, 6005, 6005, 6005, 6005};

private:
    // Without a step class, or one whose facade could not be made, the sequence copies as one
    // without steps.
    bool HasStep() const;

    CCAP_NoiseFilter* step_;
};
