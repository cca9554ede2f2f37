#pragma once
// The multi-image classification: up to ten images of one scene at different exposures; each
// pixel's values are fitted by a straight line against the exposures and rated by the largest
// deviation from it relative to the value. Suchen reports the pixels beyond a threshold as
// points, Klassifizieren writes the rating of every pixel in percent. Not thread-safe.
#include <cstdint>

class CBlemishPixel2;
class CI2Matrix;

class BlemishNLPSuche1 {
public:
    static constexpr int kMaxImages = 10;

    BlemishNLPSuche1() = default;
    virtual ~BlemishNLPSuche1();

    // Both return 1, or 0 (nothing written) for a count outside 1 .. 10, missing arrays or
    // images, or an image (or the output image) of another size than the first.
    virtual int Klassifizieren(int count, CI2Matrix** images, int* exposures, CI2Matrix* output);
    // Replaces the map's points (its other lists stay) and sets its size to the images'.
    virtual int Suchen(int count, CI2Matrix** images, int* exposures, CBlemishPixel2* map);
    virtual int ParameterInitUndCheck();
    virtual int ParameterInitUndCheckS();
    virtual int UpdateLinearParameter();
    virtual int UpdateError();
    virtual int UpdatePointer();
    virtual int UpdatePointerS();
    // Double 6: the largest allowed deviation in percent. Return 1.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);

    int K = 0;
    CI2Matrix** images = nullptr;
    int* exposures = nullptr;
    CI2Matrix* output = nullptr;
    CBlemishPixel2* map = nullptr;
    const uint16_t* pixels[kMaxImages] = {};
    uint16_t* outputPixel = nullptr;
    int R = 0;
    int C = 0;
    int row = 0;
    int column = 0;
    const uint16_t* end = nullptr;
    // n / det, -Sx / det, Sxx / det, and whether the exposures have two distinct values.
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    bool fitted = false;
    double slope = 0.0;
    double intercept = 0.0;
    double error = 0.0;
    double threshold = 0.2;

private:
    bool Accept(int count, CI2Matrix** images, int* exposures, const CI2Matrix* output) const;
    void Fit();
    // Fits and rates every pixel in turn; use(), which moves the pointers on, takes the error.
    template <class Use> void Rate(Use use);
};
