#pragma once
// As 005 with one gradient threshold per axis: a pixel belongs to the axis of its larger
// gradient half and counts only above that axis's threshold.
#include "imaging/scan/DistanceScanImage005.h"

class GRAVIMUND_API DistanceScanImage006 : public DistanceScanImage005 {
public:
    using DistanceScanImage005::DistanceScanImage005;

    // Marks x-axis edge pixels with G and y-axis ones with G / 2.
    int KantenMarkierung() override;
    int KantenMarkierung(CBereich_Offset* region, CI2Matrix* bayer, CI2Matrix* green, CI2Matrix* codes) override;
    // Both axis thresholds, each keeping at least int 1 / 2 edge pixels above it.
    int SchwellenKalibrierung() override;
    int AchsenVerschiebung() override;

    int xThreshold = 0;
    int yThreshold = 0;

private:
    // The axis of a pixel with gradient halves of these absolute values, and whether it passes
    // that axis's threshold.
    bool PassesAxis(int ax, int ay, bool& yAxis) const;
};
