// Operations that answer -1 and change nothing until they are built.
#include "imaging/colour/ZaleqFarbmanagementInterface1.h"

// The parameter is unnamed and never touched, so a null pointer and a valid one get the same
// answer.
int ZaleqFarbmanagementInterface1::SetTafelsuchParameter(ColorCheckerTafelsuche_Prm*)
{
    return -1;
}

// The structure keeps whatever the caller put into it. Test the return value before using its
// fields, because they are not filled with defaults.
int ZaleqFarbmanagementInterface1::GetTafelsuchParameter(ColorCheckerTafelsuche_Prm*)
{
    return -1;
}

int ZaleqFarbmanagementInterface1::SetColorTableSearchParameter(ColorTableSearch_Prm*)
{
    return -1;
}

int ZaleqFarbmanagementInterface1::GetColorTableSearchParameter(ColorTableSearch_Prm*)
{
    return -1;
}

int ZaleqFarbmanagementInterface1::SetTafelsuchVerfahren(int)
{
    return -1;
}

// The int behind the pointer is not written, so a caller that ignores the -1 goes on with its own
// earlier value.
int ZaleqFarbmanagementInterface1::GetTafelsuchVerfahren(int*)
{
    return -1;
}

// Neither the image nor the two vectors are read, emptied or resized. Vectors reused from an
// earlier call still hold their old entries afterwards.
int ZaleqFarbmanagementInterface1::ColorCheckerTafelsuche(CI2Matrix*, FarbTripelVektor*, FarbTripelVektor*)
{
    return -1;
}

int ZaleqFarbmanagementInterface1::ColorTableSearchRGB(CI2Matrix*, CI2Matrix*, CI2Matrix*, FarbTripelVektor*,
                                                       FarbTripelVektor*)
{
    return -1;
}

int ZaleqFarbmanagementInterface1::ColorTableSearch(CI2Matrix*, FarbTripelVektor*, FarbTripelVektor*)
{
    return -1;
}

// Here -1 does not depend on the first argument, whereas KalibrierungRemission uses it to refuse a
// model above kLastModel. Trying other numbers changes nothing.
int ZaleqFarbmanagementInterface1::KalibrierungChart(unsigned, CI2Matrix*, CIE_LabVektor*, CIE_LabVektor*)
{
    return -1;
}

int ZaleqFarbmanagementInterface1::FarbvergleichsTafelTransformation(unsigned, int, CI2Matrix*, CI2Matrix*, CI2Matrix*,
                                                                     CIE_LabVektor*)
{
    return -1;
}

int ZaleqFarbmanagementInterface1::FarbvergleichsTafelModell(unsigned, int, CI2Matrix*, CI2Matrix*, CI2Matrix*)
{
    return -1;
}

int ZaleqFarbmanagementInterface1::FarbvergleichsTafelChart(unsigned, CI2Matrix*, CI2Matrix*, CI2Matrix*)
{
    return -1;
}

int ZaleqFarbmanagementInterface1::FarbvergleichsTafelXYZ(unsigned, int, CI2Matrix*, CI2Matrix*, CI2Matrix*,
                                                          CIE_LabVektor*)
{
    return -1;
}

// This one takes a vector of sensor values where its neighbours take an unsigned number; the
// vector is not looked at either.
int ZaleqFarbmanagementInterface1::FarbvergleichsTafelB(Sensor_RGBVektor*, int, CI2Matrix*, CI2Matrix*, CI2Matrix*,
                                                        CIE_LabVektor*)
{
    return -1;
}

int ZaleqFarbmanagementInterface1::FarbvergleichsTafelSaettigung(unsigned, int, CI2Matrix*, CI2Matrix*, CI2Matrix*,
                                                                 CIE_LabVektor*)
{
    return -1;
}

int ZaleqFarbmanagementInterface1::FarbvergleichsTafelSaettigung2(unsigned, int, CI2Matrix*, CI2Matrix*, CI2Matrix*,
                                                                  CIE_LabVektor*)
{
    return -1;
}

int ZaleqFarbmanagementInterface1::FarbvergleichsTafelSpektrum(unsigned, CI2Matrix*, CI2Matrix*, CI2Matrix*, int)
{
    return -1;
}

int ZaleqFarbmanagementInterface1::ReferenzTafel(int, CI2Matrix*, CI2Matrix*, CI2Matrix*)
{
    return -1;
}

int ZaleqFarbmanagementInterface1::SensorTafel(int, CI2Matrix*, CI2Matrix*, CI2Matrix*)
{
    return -1;
}

// The matrices are left as they are, including their sizes, so a caller must not take their
// contents for a search result.
int ZaleqFarbmanagementInterface1::FarbvergleichsTafelSuche(CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*,
                                                            CI2Matrix*, CIE_LabVektor*)
{
    return -1;
}

int ZaleqFarbmanagementInterface1::FarbKorrekturBild(CI2Matrix*, CI2Matrix*, CI2Matrix*)
{
    return -1;
}

// No plane is allocated or filled, whatever the four integers say; planes that were empty before
// the call are still empty after it.
int ZaleqFarbmanagementInterface1::Create_rgb_Testbild(CI2Matrix*, CI2Matrix*, CI2Matrix*, int, int, int, int)
{
    return -1;
}

int ZaleqFarbmanagementInterface1::ShadingMatrix(CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*)
{
    return -1;
}
