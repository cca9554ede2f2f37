#pragma once
// The colour-transform facade.
//
// Seven parameter sets, each with a name (at most 255 characters; longer names are cut), a
// model number (initially 1) and 3 × 3 identity matrices: 1000 the monitor matrix, 2000 the
// PCS model (active matrix and the matrix as handed in, without the monitor), 3000 / 4000 /
// 5000 the RG / BG / RB two-matrix models (two active, two as handed in, a continuity flag,
// initially 0), 6000 the XYZ and 7000 the XYZI coefficients. Sets 2000 … 7000 get their
// expansion rule when their model is set; until then their triple and generic image transforms
// leave the outputs unchanged and return 0. Records in a parameter list are keyed {1, id, key}.
//
// With a PCS model of 0 … 2 and a 3 × 3 matrix the image transforms run the 3 × 3 kernels
// (type 0 Int, 1 Einfach, 2 Double, 3 Float); otherwise the generic path applies the
// expansion per pixel. A coefficient matrix whose size differs from 3 × the rule's term count
// is applied over the entries both have. Every image transform resets the time table and
// logs "Start" and the kernel's or path's name. Transforms return 0.
#include <memory>
#include <string>

#include "imaging/base/CTimeTable.h"
#include "imaging/base/DMatrix.h"
#include "imaging/colour/RGBErweiterung.h"
#include "imaging/colour/ZaleqFarbtransformationsInterface.h"

class GRAVIMUND_API ZaleqFarbtransformationsInterface1 : public ZaleqFarbtransformationsInterface {
public:
    ZaleqFarbtransformationsInterface1();
    ZaleqFarbtransformationsInterface1(const ZaleqFarbtransformationsInterface1& other);
    ~ZaleqFarbtransformationsInterface1() override;

    int GetVersion(int& major, int& minor, int& build) override;
    int GetLastError() override;

    // 1000, 2000, 6000, 7000: header {columns, rows, model}, values one matrix; 3000 … 5000:
    // header {columns, rows, model, continuity flag}, values two matrices. Other ids: nothing.
    int SetParameter(int id, const int* header, const double* values) override;
    // The same layout; 2000 … 5000 report the matrices as handed in, 1000 the model 1.
    int GetParameter(int id, int* header, double* values) override;
    // Other ids: 4 and 2 · largest rows · largest columns over all sets.
    int GetParameterLen(int id, int& ints, int& doubles) override;
    // "ID_UNBEKANNT_PRM" for other ids.
    int GetDefaultParameterName(int id, char* name) override;
    int GetParameterName(int id, char* name) override;
    // A null name restores the default.
    int SetParameterName(int id, const char* name) override;
    // −1 when no default name matches.
    int GetParameterIdFromName(int& id, const char* name) override;
    int ExportParameterSatz(int id, int key, ProzessPrmListe2* list) override;
    int ExportAlleParameterSaetze(ProzessPrmListe2* list, int key) override;
    // A record whose counts do not hold the set it describes is not taken.
    int ImportParameterSatz(int id, int key, ProzessPrmListe2* list) override;
    int ImportAlleParameterSaetze(ProzessPrmListe2* list, int key) override;
    int EntferneParameterSatz(int id, int key, ProzessPrmListe2* list) override;
    int GetParameterSatzSchluessel(int id, int max, int& n, int* keys, ProzessPrmListe2* list) override;
    // 1 when max ≤ 7, else 0.
    int GetParameterIdListe(int max, int& n, int* ids) override;

    int SetPCSMatrix(int model, DMatrix* c) override;
    // flag 1 makes the pair agree in the column of the channel outside the comparison.
    int SetPCSRGMatrizen(int model, DMatrix* c1, DMatrix* c2, int flag) override;
    int SetPCSBGMatrizen(int model, DMatrix* c1, DMatrix* c2, int flag) override;
    int SetPCSRBMatrizen(int model, DMatrix* c1, DMatrix* c2, int flag) override;
    int GetPCSMatrix(DMatrix* c) override;
    int GetPCSRGMatrizen(DMatrix* c1, DMatrix* c2) override;
    int GetPCSBGMatrizen(DMatrix* c1, DMatrix* c2) override;
    int GetPCSRBMatrizen(DMatrix* c1, DMatrix* c2) override;
    int SetMonitorMatrix(int ignored, DMatrix* monitor) override;
    // Keep the matrices as handed in and make Mon · C active (C itself when the product is
    // not defined).
    int SetPCSMatrixMitMonitor(int model, DMatrix* c) override;
    int SetPCSRGMatrizenMitMonitor(int model, DMatrix* c1, DMatrix* c2, int flag) override;
    int SetPCSBGMatrizenMitMonitor(int model, DMatrix* c1, DMatrix* c2, int flag) override;
    int SetPCSRBMatrizenMitMonitor(int model, DMatrix* c1, DMatrix* c2, int flag) override;
    // Each reports the PCS model number.
    int GetMonitorMatrix(int& model, DMatrix* monitor) override;
    int GetPCSMatrixOhneMonitor(int& model, DMatrix* c) override;
    int GetPCSRGMatrizenOhneMonitor(int& model, DMatrix* c1, DMatrix* c2) override;
    int GetPCSBGMatrizenOhneMonitor(int& model, DMatrix* c1, DMatrix* c2) override;
    int GetPCSRBMatrizenOhneMonitor(int& model, DMatrix* c1, DMatrix* c2) override;
    int SetXYZMatrix(int model, DMatrix* c) override;
    int SetXYZIMatrix(int model, DMatrix* c) override;
    int GetXYZMatrix(int& model, DMatrix* c) override;
    int GetXYZIMatrix(int& model, DMatrix* c) override;

    // A = C · diag(w / white_c) (w the largest component, 1 when negative); types 0 … 3 the
    // kernel of that type, another type the clip-level kernel with clips trunc(max · white_c / w).
    // Nothing with an expansion model.
    int TransformationMitWeiss(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, const double* white,
                               int type) override;
    int TransformationBild(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, int type) override;
    int TransformationTripel(double r, double g, double b, double& x, double& y, double& z, int ignored) override;
    int TransformationRG(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, int ignored) override;
    int TransformationTripelRG(double r, double g, double b, double& x, double& y, double& z, int ignored) override;
    int TransformationBG(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, int ignored) override;
    int TransformationTripelBG(double r, double g, double b, double& x, double& y, double& z, int ignored) override;
    int TransformationRB(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, int ignored) override;
    int TransformationTripelRB(double r, double g, double b, double& x, double& y, double& z, int ignored) override;
    // The inverse of the active matrix (tolerance 0.0001, 1000 iterations): type 1 Einfach,
    // 2 Double, 3 Float, any other Int. Nothing with an expansion model.
    int InverseTransformation(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, int type) override;
    // As TransformationMitWeissOffset with the output table (its 16-bit patterns as unsigned).
    int TransformationMitWeissOffsetLut(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, const double* white,
                                        int offset, const short* lut, int mode) override;
    // Mode 0 the offset kernel with A, another mode the offset-and-clip kernel. Nothing with an
    // expansion model.
    int TransformationMitWeissOffset(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, const double* white,
                                     int offset, int mode) override;
    int GetFarbtemperatur(double r, double g, double b, double& temperature, double& tint, int ignored) override;
    int GetPlanckTripel(double& r, double& g, double& b, double temperature, double tint, int ignored) override;
    CTimeTable* GetTimeTable() override;

    // Deletes *expansion and makes the rule of the model. Returns the PCS model number.
    virtual int ErzeugeErweiterung(int model, RGBErweiterung001** expansion);
    virtual int SetPCSModell(int model);
    virtual int SetPCSRGModell(int model);
    virtual int SetPCSBGModell(int model);
    virtual int SetPCSRBModell(int model);
    virtual int SetPCSKoeffizienten(DMatrix* c);
    virtual int SetPCSRGKoeffizienten(DMatrix* c1, DMatrix* c2);
    virtual int SetPCSBGKoeffizienten(DMatrix* c1, DMatrix* c2);
    virtual int SetPCSRBKoeffizienten(DMatrix* c1, DMatrix* c2);
    // Per row and group of three columns: both entries of the column set to their mean, half of
    // each change added to the group's other two entries. Nothing for matrices of unequal size.
    virtual int AngleichenMatrizen(int column, DMatrix* c1, DMatrix* c2);
    // Per pixel the triple transform on the samples as doubles, truncated and clamped to 0 … max.
    virtual int Transformation00(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max);
    virtual int TransformationTripel00(double r, double g, double b, double& x, double& y, double& z);
    virtual int Transformation00RG(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max);
    // The second matrix where r > g (RG), g < b (BG) or r > b (RB), else the first.
    virtual int TransformationTripel00RG(double r, double g, double b, double& x, double& y, double& z);
    virtual int Transformation00BG(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max);
    virtual int TransformationTripel00BG(double r, double g, double b, double& x, double& y, double& z);
    virtual int Transformation00RB(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max);
    virtual int TransformationTripel00RB(double r, double g, double b, double& x, double& y, double& z);
    // X, Y, Z = C6000 · terms6000(r, g, b), then Robertson's temperature and tint.
    virtual int Farbtemperatur00(double r, double g, double b, double& temperature, double& tint);
    // C7000 · terms7000 of Robertson's chromaticity, divided by its largest component when > 0.
    virtual int PlanckTripel00(double& r, double& g, double& b, double temperature, double tint);

private:
    struct Set {
        int id = 0;
        std::string name;
        int model = 1;
        DMatrix active[2];
        DMatrix handedIn[2];
        int continuity = 0;
        std::unique_ptr<RGBErweiterung001> expansion;
    };
    static constexpr int kSets = 7;

    Set* Find(int id);
    Set& ById(int id) { return *Find(id); }
    int SetModel(Set& set, int model);
    int SetPair(Set& set, int model, DMatrix* c1, DMatrix* c2, int flag, int column);
    int SetPairWithMonitor(Set& set, int model, DMatrix* c1, DMatrix* c2, int flag, int column);
    int GetPair(const Set& set, DMatrix* c1, DMatrix* c2);
    // (x, y, z) = matrix · terms of (r, g, b) by the set's rule; false without a rule.
    bool Apply(const Set& set, int matrix, double r, double g, double b, double& x, double& y, double& z) const;
    // The generic path over the planes with the triple transform given.
    template <class Triple>
    void Generic(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, const Set& set, Triple triple);
    // White-gained matrix and clips; false with an expansion model or a matrix that is not 3 × 3.
    bool WhiteGained(int max, const double* white, double* a, int* clips);
    using PairKernel = int (*)(int, const double*, const double*, int, int, unsigned short*, unsigned short*,
                               unsigned short*);
    using GenericPath = int (ZaleqFarbtransformationsInterface1::*)(CI2Matrix*, CI2Matrix*, CI2Matrix*, int);
    // The two-matrix kernel with the set's active pair, or the generic path.
    int PairTransform(int setId, PairKernel kernel, const char* kernelName, GenericPath generic,
                      const char* genericName, CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max);
    void Log(const char* name);

    Set sets_[kSets];
    std::unique_ptr<CTimeTable> timeTable_;
};
