#pragma once
// The separable edge-weighted noise filter: each stage smooths along rows only and leaves its
// result turned by 90 degrees, so that a second run of the stages works along the columns and
// turns the result back. Planes come out of every form in their own shape.
#include "imaging/filters/RauschfilterLM001.h"

class GRAVIMUND_API RauschfilterLM002 : public RauschfilterLM001 {
public:
    RauschfilterLM002() = default;
    ~RauschfilterLM002() override;

    int Filterung(CI2Matrix* in, CI2Matrix* out) override;
    int Filterung(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                  CI2Matrix* outBlue) override;
    int FilterungBayermask(CI2Matrix* in, CI2Matrix* out) override;
    int ParameterExit() override;
    int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* plane) override;
    int GetMaxSendCount0(CBereich_Offset* region, CI2Matrix* plane) override;

    // dst takes src's columns as rows and its rows as columns and receives src turned. Returns 0.
    virtual int SpiegelKopie(CI2Matrix* src, CI2Matrix* dst);
    // Swaps the plane's row and column counts; the samples stay. Returns 0.
    virtual int DimensionenTauschen(CI2Matrix* plane);
    // dst takes src's counts and a copy of its samples. Returns 0.
    virtual int KopieMitDimension(CI2Matrix* src, CI2Matrix* dst);
    // Before the second pass: the turned outputs into the inputs, the work planes' counts
    // swapped, one progress step. Return 0.
    virtual int SpiegelungHin3();
    virtual int SpiegelungHin1();

    // The row low-pass: type 0 box mean, 1 Gauss mean, 2 the plain 16-bit row sum, another box;
    // a size below 1 copies. Returns 0.
    int ZeilenTPFilter(int type, int size, CI2Matrix* src, CI2Matrix* dst);

    // Not used by the runs of this class.
    gravimund::filters::WorkPlane work4;

protected:
    // Both stages: the row low-passes through scratch, the difference and its low-pass into the
    // structure target, the mix, and the result turned into out; colour selects TP3/TP4 and
    // mixing B.
    void Stage2(bool colour, CI2Matrix* orig, CI2Matrix* out, CI2Matrix* structure, CI2Matrix* scratch,
                int thresholdA, int thresholdB, const int* lp);
    // Swaps the counts of each work plane.
    void SwapWorkPlanes(std::initializer_list<CI2Matrix*> planes);
    // The Bayer site of the separable forms: green(orig, out) from work plane 2 into 3, turned
    // work plane 3 back into 2, the other planes' counts swapped, green again; then every work
    // plane takes the quarter shape.
    template <class Green>
    void SeparableSite(Green green, std::initializer_list<CI2Matrix*> others);
};

template <class Green>
void RauschfilterLM002::SeparableSite(Green green, std::initializer_list<CI2Matrix*> others)
{
    const int rows = work2.rows;
    const int cols = work2.cols;
    green(&work2, &work3);
    KopieMitDimension(&work3, &work2);
    SwapWorkPlanes(others);
    green(&work2, &work3);
    for (CI2Matrix* plane : others) {
        plane->rows = rows;
        plane->cols = cols;
    }
    for (CI2Matrix* plane : {static_cast<CI2Matrix*>(&work2), static_cast<CI2Matrix*>(&work3)}) {
        plane->rows = rows;
        plane->cols = cols;
    }
}
