/*
 * Fills the library's acquisition and processing parameters from a client's record, the camera
 * type and the translated mode row. The functions keep no state and write into structures the
 * caller owns. FillProcessingWindow and FillWhiteBalanceWords touch different fields, so their
 * order is free. FillAcquisitionMode takes its code from AcquisitionModeCode and its kind from
 * IsLiveRunas.
 */
#include "driver/cameras/FireWireLumxRecords.h"

#include <algorithm>

namespace vyk::driver {

bool IsLiveRunas(int32_t runas) { return runas == 1 || (runas >= 5 && runas <= 7); }

int32_t AcquisitionModeCode(const ModeTranslation& row, int32_t type, int32_t modeRow, const puxAcquisParams& record)
{
    // Type 17 on row 134 with the option byte set gives 512 at runas 0, but the row's own code at
    // runas 1.
    if ((type == 17 || type == 18) && record.optionBytes[kOptionFullSensor] != 0 && record.runas == 0 &&
        (modeRow == 134 || modeRow == 138 || modeRow == 140)) {
        return kFullSensorAcquisitionCode;
    }
    return row.acquisitionCode;
}

bool FillAcquisitionMode(LumxAcquisitionParameters& acq, const ModeTranslation& row, int32_t type, int32_t modeRow,
                         const AcqModeProps& mode, const puxAcquisParams& record)
{
    acq.AcquisMode = AcquisitionModeCode(row, type, modeRow, record);
    acq.BinningMode = row.binningCode;
    acq.SubSampX = row.binningFactors[0];
    acq.SubSampY = row.binningFactors[1];
    acq.BinningX = row.binningFactors[2];
    acq.BinningY = row.binningFactors[3];
    acq.OnlineMode = IsLiveRunas(record.runas) ? kKindLive : kKindSingle;
    // The option byte alone is not enough. Runas 8 is not live, so it ends as kind 3; runas 5 with
    // shot type 1 ends as kind 4.
    const bool dorva = record.optionBytes[kOptionDorvaRow] != 0 && (mode.ShotType == 1 || record.runas == 8);
    if (dorva) {
        acq.OnlineMode = acq.OnlineMode == kKindLive ? kKindLiveDorva : kKindSingleDorva;
    }
    acq.AcquisExtra = 0;
    acq.SoftwareGain = 1;
    acq.AltFrame = 0;
    // Type 1 with transfer code 0 sends 1; other types send 0 for it, and non-zero codes pass
    // unchanged.
    acq.Reduc8Bit = type == 1 && record.ccdtransferCode == 0 ? 1 : record.ccdtransferCode;
    acq.SequenceCount = 0;
    acq.SequenceWord = 0;
    acq.SequenceEntries = nullptr;
    return dorva;
}

void FillProcessingWindow(LumxProcessingParameters& proc, int32_t modeRow, const AcqModeProps& mode,
                          const puxAcquisParams& record)
{
    if (mode.FixRes) {
        proc.WindowX = int32_t(mode.left);
        proc.WindowY = int32_t(mode.top);
        proc.WindowWidth = int32_t(mode.width);
        proc.WindowHeight = int32_t(mode.height);
    } else {
        const int32_t* r = record.rcsensorBounds;
        proc.WindowX = r[0];
        proc.WindowY = r[1];
        // The record holds edges, not a size: {100, 50, 740, 530} becomes a 640 by 480 window at
        // 100, 50.
        proc.WindowWidth = r[2] - r[0];
        proc.WindowHeight = r[3] - r[1];
    }
    proc.Binning = modeRow == 15 || modeRow == 28 ? 2 : 1;
}

void FillWhiteBalanceWords(LumxProcessingParameters& proc, int32_t type, int32_t modeRow,
                           const puxAcquisParams& record, const std::array<double, 4>& g)
{
    auto factors = [&](double a, double b, double c) {
        proc.ColorFactors[0] = a;
        proc.ColorFactors[1] = b;
        proc.ColorFactors[2] = c;
    };
    if (modeRow == 18 || modeRow == 19) {
        factors(g[0], g[1], g[3]);
    } else if (modeRow >= 45 && modeRow <= 47) {
        factors(g[1], g[0], g[2]);
    } else {
        factors(1.0, 1.0, 1.0);
    }
    // This has to follow the row's choice above, because it overrides those factors with 1.0.
    if (!record.bwhitebalance) {
        for (double& gain : proc.BayerFactors) {
            gain = 1.0;
        }
        factors(1.0, 1.0, 1.0);
        return;
    }
    // Gains {1, 2, 3, 4} are stored as {3, 1, 4, 2} when swapped.
    const bool swapped = type == 5 && record.mode >= 6 && record.mode <= 8;
    const std::array<double, 4> sites = swapped ? std::array<double, 4>{g[2], g[0], g[3], g[1]} : g;
    for (size_t i = 0; i < sites.size(); ++i) {
        proc.BayerFactors[i] = sites[i];
    }
}

int32_t InterpolationIndex(const AcqModeProps& mode, const puxAcquisParams& record)
{
    // Stays 0 unless the mode lists the record's code, so an empty list also gives 0.
    int32_t ci = 0;
    const uint32_t offered = std::min<uint32_t>(mode.options.iCount, sizeof mode.options.colInterpol);
    for (uint32_t i = 0; i < offered; ++i) {
        if (int32_t(mode.options.colInterpol[i]) == record.ciCode) {
            ci = record.ciCode;
        }
    }
    // Code 1 is kept at runas 4 and dropped at runas 5; an offered code 2 is kept at both.
    if (ci == 1 && (record.runas == 1 || record.runas > 4)) {
        ci = 0;
    }
    return ci;
}

puxImgInfo ImageInfoOf(const LumxImageInfo& geometry)
{
    puxImgInfo info{};
    info.DimX = uint32_t(geometry.Width);
    info.DimY = uint32_t(geometry.Height);
    info.BitDeepth = uint32_t(geometry.BitsPerSample);
    info.PlaneBytes = uint32_t(geometry.BytesPerSample);
    info.Channels = uint32_t(geometry.Channels);
    return info;
}

}  // namespace vyk::driver
