#pragma once
// The Lab transform facade: camera RGB to CIE Lab fast enough for whole frames, through a
// matrix normalised to a white given in camera RGB, integer coefficients and integer tables,
// and the luminance-normalised ab plane of the white balance. Virtual operations are declared
// in their slot order.
#include "gravimund_export.h"

class CI2Matrix;
class DMatrix;

class GRAVIMUND_API ZaleqLabTransformationsInterface {
public:
    ZaleqLabTransformationsInterface();
    ZaleqLabTransformationsInterface(const ZaleqLabTransformationsInterface&);
    ZaleqLabTransformationsInterface& operator=(const ZaleqLabTransformationsInterface&);
    virtual ~ZaleqLabTransformationsInterface();
    virtual int GetVersion(int& major, int& minor, int& build) = 0;
    virtual int GetLastError() = 0;
    virtual int Init(DMatrix* rgbToXyz) = 0;
    virtual int SetWeiss(double r, double g, double b) = 0;
    virtual int GetWeiss(double& r, double& g, double& b) = 0;
    virtual int SetFaktor_L(double factor) = 0;
    virtual int GetFaktor_L(double& factor) = 0;
    virtual int SetFaktor_ab(double factor) = 0;
    virtual int GetFaktor_ab(double& factor) = 0;
    virtual int SetGwMax(int max) = 0;
    virtual int GetGwMax(int& max) = 0;
    virtual int SetTMAufloesung(int bits) = 0;
    virtual int GetTMAufloesung(int& bits) = 0;
    virtual int SetXYZAufloesung(int bits) = 0;
    virtual int GetXYZAufloesung(int& bits) = 0;
    virtual int Transformation(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3) = 0;
    virtual int Transformation(int r, int g, int b, int& L, int& a, int& bOut) = 0;
    virtual int Transformation(double r, double g, double b, double& L, double& a, double& bOut) = 0;
    virtual int Transformationd(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3) = 0;
    virtual int Berechne_abHistogrammL2(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* plane) = 0;
};

// A new ZaleqLabTransformationsInterface1, or null when it cannot be allocated.
GRAVIMUND_API ZaleqLabTransformationsInterface* CreateZaleqLabTransformationsInterface();
