#pragma once
// Stand-in for the lens-distortion correction the facade holds, replaced by the development
// subsystem.
#include "imaging/facade/StandInObject.h"

class C3I2Matrizen;

class CKameraVerzeichnungskorrektur000 : public gravimund::StandInObject {
public:
    CKameraVerzeichnungskorrektur000() : StandInObject("CKameraVerzeichnungskorrektur000", 0) {}

    int SetParameter(const double* camera, int model, const double* coefficients, int width, int height)
    {
        Log("SetParameter", {camera != nullptr, model, coefficients != nullptr, width, height});
        return 0;
    }
    int InitKorrektur()
    {
        Log("InitKorrektur");
        return 0;
    }
    int Korrektur(C3I2Matrizen* input, C3I2Matrizen* output)
    {
        Log("Korrektur", {input != nullptr, output != nullptr});
        return 0;
    }
    int KorrekturMatrizen(C3I2Matrizen* input, C3I2Matrizen* output)
    {
        Log("KorrekturMatrizen", {input != nullptr, output != nullptr});
        return 0;
    }
};
