#pragma once
// The separable edge-weighted noise filters with a weighted row mean as the smoothed value: the
// weights fall from the threshold to 0 as the structure measure rises to it. RauschfilterLM003A
// iterates the colour-difference stage, RauschfilterLM003B measures structure in units of the
// brightness-dependent noise through the shared square-root tables (a run without them answers
// 7 before it writes anything), RauschfilterLM003C scales the thresholds by three colour
// factors, RauschfilterLM003D iterates the weighted mean inside both stages.
#include <functional>

#include "imaging/filters/RauschfilterLM002.h"

class WurzelLuts000;

class GRAVIMUND_API RauschfilterLM003 : public RauschfilterLM002 {
public:
    RauschfilterLM003() = default;
    ~RauschfilterLM003() override;

    int Filterung(CI2Matrix* in, CI2Matrix* out) override;
    int Filterung(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                  CI2Matrix* outBlue) override;
    int FilterungBayermask(CI2Matrix* in, CI2Matrix* out) override;
    int ParameterExit() override;
    int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* plane) override;
    int GetMaxSendCount0(CBereich_Offset* region, CI2Matrix* plane) override;
    int SpiegelungHin3() override;
    int SpiegelungHin1() override;
    // The stages: orig into out, with the structure target d, the weights w, the normaliser n and
    // the scratch plane l.
    virtual int FilterAT(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* d, CI2Matrix* w, CI2Matrix* n, CI2Matrix* l,
                         int threshold, int typeTP1, int sizeTP1, int typeTP2, int sizeTP2);
    virtual int FilterBT(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* d, CI2Matrix* w, CI2Matrix* n, CI2Matrix* l,
                         int thresholdA, int thresholdB, int typeTP3, int sizeTP3, int typeTP4, int sizeTP4);

    // The weighted row mean Σ w·src / n over 2·size + 1 samples; a size below 1 copies. Returns 0.
    int NormierteMittelung(int size, CI2Matrix* src, CI2Matrix* dst, CI2Matrix* weights, CI2Matrix* normaliser);

    gravimund::filters::WorkPlane work5;
    gravimund::filters::WorkPlane work6;

protected:
    // How a stage measures structure and how often it repeats.
    struct StageForm {
        // structure(l, out) in place of the plain difference, logged "WichtungsBerechnung".
        std::function<void(CI2Matrix*, CI2Matrix*)> weighted;
        int outer;  // steps 1-9 repeated, the result fed back as the stage's input
        int inner;  // the weighted mean and the mix repeated, fed back as the mean's source
    };
    // One stage; colour selects mixing B and the colour stage's names and numbers. lowPass holds
    // the stage's (type, size) pairs.
    void Stage(bool colour, const StageForm& form, CI2Matrix* orig, CI2Matrix* out, CI2Matrix* d, CI2Matrix* w,
               CI2Matrix* n, CI2Matrix* l, int thresholdA, int thresholdB, const int* lowPass);
};

class GRAVIMUND_API RauschfilterLM003A : public RauschfilterLM003 {
public:
    ~RauschfilterLM003A() override;
    // 40 n + 25 with n the colour stage's iteration count (at least 1).
    int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* plane) override;
    // Also int 19.
    int SetParameter(int* ints, double* doubles) override;
    int GetParameter(int* ints, double* doubles) override;
    int FilterBT(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* d, CI2Matrix* w, CI2Matrix* n, CI2Matrix* l,
                 int thresholdA, int thresholdB, int typeTP3, int sizeTP3, int typeTP4, int sizeTP4) override;

    int colourIterations = 1;
};

class GRAVIMUND_API RauschfilterLM003B : public RauschfilterLM003A {
public:
    ~RauschfilterLM003B() override;
    // Also ints 35-37, then UpdateWurzelLuts.
    int SetParameter(int* ints, double* doubles) override;
    int GetParameter(int* ints, double* doubles) override;
    // Raises 7 while no table set is attached.
    int ParameterInitUndCheck() override;
    int FilterAT(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* d, CI2Matrix* w, CI2Matrix* n, CI2Matrix* l, int threshold,
                 int typeTP1, int sizeTP1, int typeTP2, int sizeTP2) override;
    int FilterBT(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* d, CI2Matrix* w, CI2Matrix* n, CI2Matrix* l,
                 int thresholdA, int thresholdB, int typeTP3, int sizeTP3, int typeTP4, int sizeTP4) override;
    // out = (|l − out| · Q[min(out, M)]) >> s, respectively Q[min(|out − M|, M)]. Return 0.
    virtual int WichtungsBerechnungA(CI2Matrix* l, CI2Matrix* out);
    virtual int WichtungsBerechnungB(CI2Matrix* l, CI2Matrix* out);
    virtual int SetWurzelLuts(WurzelLuts000* luts);
    // 1 without a table set; else rebuilds it for (a, table shift, s, M) when they differ and
    // takes both tables, 0.
    virtual int UpdateWurzelLuts();

    int level = 256;
    int tableShift = 6;
    int inverseShift = 6;
    uint16_t* rootTable = nullptr;
    uint16_t* inverseTable = nullptr;
    WurzelLuts000* roots = nullptr;

protected:
    // The table step of the stage.
    StageForm Weighted(bool colour, int outer, int inner);
};

class GRAVIMUND_API RauschfilterLM003C : public RauschfilterLM003B {
public:
    ~RauschfilterLM003C() override;
    // Also doubles 0-2 as the red, green and blue factors; with F the largest of them above 0,
    // each threshold of a positive factor becomes (int)(F · T / factor + 0.5). Returns 0.
    int SetParameterZQIA(int* ints, double* doubles) override;
    int GetParameterZQIA(int* ints, double* doubles) override;

    double factorRed = 1.0;
    double factorGreen = 1.0;
    double factorBlue = 1.0;
};

class GRAVIMUND_API RauschfilterLM003D : public RauschfilterLM003C {
public:
    ~RauschfilterLM003D() override;
    // Also int 20, then UpdateWurzelLuts.
    int SetParameter(int* ints, double* doubles) override;
    int GetParameter(int* ints, double* doubles) override;
    // The weighted mean and the mix repeated: the green stage by int 20, the colour stage by 19.
    int FilterAT(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* d, CI2Matrix* w, CI2Matrix* n, CI2Matrix* l, int threshold,
                 int typeTP1, int sizeTP1, int typeTP2, int sizeTP2) override;
    int FilterBT(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* d, CI2Matrix* w, CI2Matrix* n, CI2Matrix* l,
                 int thresholdA, int thresholdB, int typeTP3, int sizeTP3, int typeTP4, int sizeTP4) override;

    int greenIterations = 1;
};
