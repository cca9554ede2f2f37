/*
 * Gives callers one abstract class through which they install models and matrices, run transforms
 * and move parameter sets to and from lists, while the factory decides the concrete type. Order
 * matters for the monitor: its matrix is multiplied in at the moment a MitMonitor setter runs, so
 * it has to be set before that call. The plain getters return the matrices in force, and the
 * OhneMonitor getters return those handed in before the multiplication.
 */
#pragma once
// The colour-transform facade: colour-correction models applied to three 16-bit planes and to
// single triples (a 3 × 3 matrix in several numeric forms, with white gains, black offset,
// clip levels and an output table; two-matrix models switched by a channel comparison;
// expansion models), with seven named parameter sets. Virtual operations are declared in their
// slot order; callers call them by name.
#include "gravimund_export.h"

// Forward declarations are enough here, because these types appear only as pointers.
class CI2Matrix;
class CTimeTable;
class DMatrix;
class ProzessPrmListe2;

class GRAVIMUND_API ZaleqFarbtransformationsInterface {
public:
    ZaleqFarbtransformationsInterface();
    ZaleqFarbtransformationsInterface(const ZaleqFarbtransformationsInterface&);
    // Copying is possible only by construction; an existing facade cannot be overwritten by
    // another.
    ZaleqFarbtransformationsInterface& operator=(const ZaleqFarbtransformationsInterface&) = delete;
    // Virtual, so that deleting the factory's object through this base pointer runs the concrete
    // destructor too.
    virtual ~ZaleqFarbtransformationsInterface();
    // Compiled callers reach an operation by its position in the class, so inserting or reordering
    // one requires every caller to be rebuilt.
    virtual int GetVersion(int& major, int& minor, int& build) = 0;
    virtual int GetLastError() = 0;
    // Parameter sets 1000 … 7000.
    virtual int SetParameter(int id, const int* header, const double* values) = 0;
    virtual int GetParameter(int id, int* header, double* values) = 0;
    virtual int GetParameterLen(int id, int& ints, int& doubles) = 0;
    virtual int GetDefaultParameterName(int id, char* name) = 0;
    virtual int GetParameterName(int id, char* name) = 0;
    virtual int SetParameterName(int id, const char* name) = 0;
    virtual int GetParameterIdFromName(int& id, const char* name) = 0;
    virtual int ExportParameterSatz(int id, int key, ProzessPrmListe2* list) = 0;
    virtual int ExportAlleParameterSaetze(ProzessPrmListe2* list, int key) = 0;
    virtual int ImportParameterSatz(int id, int key, ProzessPrmListe2* list) = 0;
    virtual int ImportAlleParameterSaetze(ProzessPrmListe2* list, int key) = 0;
    virtual int EntferneParameterSatz(int id, int key, ProzessPrmListe2* list) = 0;
    virtual int GetParameterSatzSchluessel(int id, int max, int& n, int* keys, ProzessPrmListe2* list) = 0;
    virtual int GetParameterIdListe(int max, int& n, int* ids) = 0;
    // Models and matrices.
    virtual int SetPCSMatrix(int model, DMatrix* c) = 0;
    // With flag 1 the implementation levels one column of the two matrices after storing them, so
    // the getter can return values that differ from c1 and c2. A null matrix leaves the stored one
    // in place, but the model is still changed.
    virtual int SetPCSRGMatrizen(int model, DMatrix* c1, DMatrix* c2, int flag) = 0;
    virtual int SetPCSBGMatrizen(int model, DMatrix* c1, DMatrix* c2, int flag) = 0;
    virtual int SetPCSRBMatrizen(int model, DMatrix* c1, DMatrix* c2, int flag) = 0;
    // This is the matrix in force, with the monitor already multiplied in if it came through
    // SetPCSMatrixMitMonitor.
    virtual int GetPCSMatrix(DMatrix* c) = 0;
    virtual int GetPCSRGMatrizen(DMatrix* c1, DMatrix* c2) = 0;
    virtual int GetPCSBGMatrizen(DMatrix* c1, DMatrix* c2) = 0;
    virtual int GetPCSRBMatrizen(DMatrix* c1, DMatrix* c2) = 0;
    // Affects only later MitMonitor calls; matrices already installed are not recomputed, so hand
    // them in again after changing the monitor.
    virtual int SetMonitorMatrix(int ignored, DMatrix* monitor) = 0;
    // A null matrix makes this call do nothing at all, model included, whereas SetPCSMatrix still
    // changes the model.
    virtual int SetPCSMatrixMitMonitor(int model, DMatrix* c) = 0;
    // Both matrices are required: if either is null, neither the model nor any matrix changes.
    virtual int SetPCSRGMatrizenMitMonitor(int model, DMatrix* c1, DMatrix* c2, int flag) = 0;
    virtual int SetPCSBGMatrizenMitMonitor(int model, DMatrix* c1, DMatrix* c2, int flag) = 0;
    virtual int SetPCSRBMatrizenMitMonitor(int model, DMatrix* c1, DMatrix* c2, int flag) = 0;
    virtual int GetMonitorMatrix(int& model, DMatrix* monitor) = 0;
    // Returns what the last SetPCSMatrixMitMonitor received. SetPCSMatrix does not update it, so
    // after a plain set it still holds the earlier matrix, or the identity if there was none.
    virtual int GetPCSMatrixOhneMonitor(int& model, DMatrix* c) = 0;
    virtual int GetPCSRGMatrizenOhneMonitor(int& model, DMatrix* c1, DMatrix* c2) = 0;
    virtual int GetPCSBGMatrizenOhneMonitor(int& model, DMatrix* c1, DMatrix* c2) = 0;
    virtual int GetPCSRBMatrizenOhneMonitor(int& model, DMatrix* c1, DMatrix* c2) = 0;
    // The matrix is stored as given, without the monitor; null keeps the old matrix but still sets
    // the model.
    virtual int SetXYZMatrix(int model, DMatrix* c) = 0;
    virtual int SetXYZIMatrix(int model, DMatrix* c) = 0;
    virtual int GetXYZMatrix(int& model, DMatrix* c) = 0;
    virtual int GetXYZIMatrix(int& model, DMatrix* c) = 0;
    // Transforms.
    virtual int TransformationMitWeiss(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, const double* white,
                                       int type) = 0;
    virtual int TransformationBild(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, int type) = 0;
    virtual int TransformationTripel(double r, double g, double b, double& x, double& y, double& z, int ignored) = 0;
    virtual int TransformationRG(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, int ignored) = 0;
    virtual int TransformationTripelRG(double r, double g, double b, double& x, double& y, double& z,
                                       int ignored) = 0;
    virtual int TransformationBG(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, int ignored) = 0;
    virtual int TransformationTripelBG(double r, double g, double b, double& x, double& y, double& z,
                                       int ignored) = 0;
    virtual int TransformationRB(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, int ignored) = 0;
    virtual int TransformationTripelRB(double r, double g, double b, double& x, double& y, double& z,
                                       int ignored) = 0;
    virtual int InverseTransformation(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, int type) = 0;
    virtual int TransformationMitWeissOffsetLut(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max,
                                                const double* white, int offset, const short* lut, int mode) = 0;
    virtual int TransformationMitWeissOffset(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max,
                                             const double* white, int offset, int mode) = 0;
    virtual int GetFarbtemperatur(double r, double g, double b, double& temperature, double& tint, int ignored) = 0;
    virtual int GetPlanckTripel(double& r, double& g, double& b, double temperature, double tint, int ignored) = 0;
    // The returned table belongs to the facade and must not be deleted by the caller.
    virtual CTimeTable* GetTimeTable() = 0;
};

// A new ZaleqFarbtransformationsInterface1, or null when it cannot be allocated; the argument
// is not used.
GRAVIMUND_API ZaleqFarbtransformationsInterface* CreateZaleqFarbtransformationsInterface(int unused);
