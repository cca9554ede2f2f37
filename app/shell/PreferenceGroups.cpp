#include "app/shell/PreferenceGroups.h"

#include "app/shell/ProfileFields.h"
#include "app/shell/VykPreferences.h"

#include <sstream>

namespace {

constexpr int kChannelExposureAsDouble = 311;
constexpr int kWithoutTimeLapsePadding = 321;
constexpr int kTimeLapsePaddingBytes = 3;

template <typename T, std::size_t N> void int32s(ProfileFieldIO& io, std::array<T, N>& values)
{
    for (T& value : values)
        io.Int32(value);
}

template <std::size_t N> void doubles(ProfileFieldIO& io, std::array<double, N>& values)
{
    for (double& value : values)
        io.Double(value);
}

template <std::size_t N> void flags(ProfileFieldIO& io, std::array<bool, N>& values)
{
    for (bool& value : values)
        io.Flag(value);
}

// The group's fields of the default record, copied through the file form.
void takeDefaults(const PreferenceGroup& group, VykPreferences& record, const VykPreferences& defaults)
{
    VykPreferences source = defaults;
    ProfileFieldWriter writer(VykPreferences::kMajorVersion * 100 + VykPreferences::kMinorVersion);
    group.fields(writer, source);
    std::istringstream bytes(writer.Bytes());
    ProfileFieldReader reader(bytes, writer.Bytes().size(), writer.Version(), false);
    group.fields(reader, record);
}

void fields332(ProfileFieldIO& io, VykPreferences& p)
{
    io.Int32(p.zoomCode);
    io.Int32(p.viewPosX);
    io.Int32(p.viewPosY);
}

void older332(const PreferenceGroup&, VykPreferences& p, const VykPreferences&)
{
    p.zoomCode = VykPreferences::kZoomFromFitFlag;
    p.viewPosX = 0;
    p.viewPosY = 0;
}

void failure332(const PreferenceGroup&, VykPreferences& p, const VykPreferences&)
{
    p.viewPosX = 0;
    p.viewPosY = 0;
}

void fields331(ProfileFieldIO& io, VykPreferences& p)
{
    flags(io, p.firmwareUpdateOptions);
}

void fields330(ProfileFieldIO& io, VykPreferences& p)
{
    io.Int32(p.liveResTypes24And26);
    io.Int32(p.liveResTypes25And27);
    io.Int32(p.captureResTypes24And26);
    io.Int32(p.captureResTypes25And27);
}

void fields329(ProfileFieldIO& io, VykPreferences& p)
{
    io.Int32(p.awbCalibWord);
    io.Flag(p.awbCalibFlag);
}

void fields328(ProfileFieldIO& io, VykPreferences& p)
{
    for (std::uint8_t& value : p.awbCalibData)
        io.Byte(value);
}

void fields327(ProfileFieldIO& io, VykPreferences& p)
{
    io.Double(p.focusStackParam);
}

void fields326(ProfileFieldIO& io, VykPreferences& p)
{
    io.Flag(p.focusStackPageOption);
}

// A variant whose read fails takes its defaults; the variants after it are not read.
void fields325(ProfileFieldIO& io, VykPreferences& p)
{
    io.Int32(p.focusStackLabelColor);
    io.Int32(p.settingsVariant);
    for (PrefSettingsVariant& variant : p.settingsVariants) {
        if (io.Failed())
            break;
        int32s(io, variant.values);
        io.Double(variant.factor);
        io.Double(variant.limit);
        if (io.Failed())
            variant = PrefSettingsVariant{};
    }
}

void failure325(const PreferenceGroup&, VykPreferences& p, const VykPreferences&)
{
    p.focusStackLabelColor = 0;
    p.settingsVariant = 0;
}

void fields324(ProfileFieldIO& io, VykPreferences& p)
{
    int32s(io, p.liveResTypes15To23);
    int32s(io, p.captureResTypes15To23);
    io.Int32(p.colorOptionWord);
}

void fields323(ProfileFieldIO& io, VykPreferences& p)
{
    for (std::string* text : {&p.resultRoot, &p.focusStackRoot, &p.captureFolder, &p.imageRoot, &p.fileTexts[0],
                              &p.fileTexts[1]})
        io.Text(*text);
}

// Files without the group and failed reads get the roots, but no capture folder.
void older323(const PreferenceGroup&, VykPreferences& p, const VykPreferences&)
{
    p.resultRoot = "result_";
    p.focusStackRoot = "dp_";
    p.captureFolder.clear();
    p.imageRoot = "image_";
    p.fileTexts = {};
}

void fields322(ProfileFieldIO& io, VykPreferences& p)
{
    for (PrefTextStamp& stamp : p.textStamps) {
        io.Int32(stamp.shown);
        io.Int32(stamp.position);
        io.Text(stamp.text);
    }
    io.Font(p.stampFont);
    int32s(io, p.stampWords);
    int32s(io, p.printLayout);
}

void fields321(ProfileFieldIO& io, VykPreferences& p)
{
    for (double& factor : p.whiteBalance)
        io.Double(factor);
}

void fields320(ProfileFieldIO& io, VykPreferences& p)
{
    flags(io, p.focusStackFlags);
    int32s(io, p.focusStackValues);
    io.Double(p.focusStackLimit);
    io.Double(p.focusStackFactor);
}

void fields312(ProfileFieldIO& io, VykPreferences& p)
{
    io.Int32(p.autoExposureMode);
}

void fields311(ProfileFieldIO& io, VykPreferences& p)
{
    io.Flag(p.optionFlag311);
}

void fields310(ProfileFieldIO& io, VykPreferences& p)
{
    io.Int32(p.liveResType14);
    io.Int32(p.captureResType14);
}

void fields301(ProfileFieldIO& io, VykPreferences& p)
{
    io.Int32(p.videoRate);
    io.Flag(p.videoSyncToRecording);
}

void fields300(ProfileFieldIO& io, VykPreferences& p)
{
    io.Int32(p.lastCameraLow);
    io.Int32(p.lastCameraHigh);
}

constexpr PreferenceGroup kGroups[] = {
    {332, fields332, older332, failure332},
    {331, fields331, nullptr, takeDefaults},
    {330, fields330, takeDefaults, takeDefaults},
    {329, fields329, nullptr, takeDefaults},
    {328, fields328, nullptr, takeDefaults},
    {327, fields327, nullptr, takeDefaults},
    {326, fields326, nullptr, takeDefaults},
    {325, fields325, nullptr, failure325},
    {324, fields324, takeDefaults, takeDefaults},
    {323, fields323, older323, older323},
    {322, fields322, nullptr, takeDefaults},
    {321, fields321, takeDefaults, takeDefaults},
    {320, fields320, takeDefaults, takeDefaults},
    {312, fields312, takeDefaults, takeDefaults},
    {311, fields311, takeDefaults, takeDefaults},
    {310, fields310, takeDefaults, takeDefaults},
    {301, fields301, takeDefaults, takeDefaults},
    {300, fields300, takeDefaults, takeDefaults},
};

void channelFields(ProfileFieldIO& io, FluorChannel& channel)
{
    io.Text(channel.m_strDye);
    std::int32_t wavelength = channel.m_nWavelength;
    io.Int32(wavelength);
    if (io.IsReader() && !io.Failed())
        channel.ApplyLoadedWavelength(wavelength);
    io.Flag(channel.m_bUse);
    if (io.Version() >= kChannelExposureAsDouble) {
        io.Double(channel.m_dExposure);
    } else {
        auto exposure = static_cast<std::uint32_t>(channel.m_dExposure);
        io.UInt32(exposure);
        if (io.IsReader() && !io.Failed())
            channel.m_dExposure = exposure;
    }
}

} // namespace

std::span<const PreferenceGroup> PreferenceGroups()
{
    return kGroups;
}

void BaseBlockFields(ProfileFieldIO& io, VykPreferences& p)
{
    io.Double(p.exposure);
    if (!io.Legacy())
        io.Int32(p.displayWordA);
    else if (io.IsReader())
        p.displayWordA = 1;
    io.Int32(p.displayWordB);
    io.Double(p.gain);
    doubles(io, p.whiteBalanceKind2);
    doubles(io, p.whiteBalanceKind1);
    doubles(io, p.whiteBalanceFurther);
    doubles(io, p.colorBalanceSet);
    doubles(io, p.colorBalance);
    doubles(io, p.colorPageParams);
    io.Double(p.displayParam);
    io.Double(p.gamma);
    for (bool* flag : {&p.applyContrast, &p.applyColorBalance, &p.applyGamma, &p.snapOnly, &p.optionFlagE, &p.autoSave,
                       &p.unusedFlag, &p.closeTwainAfterCapture, &p.displayAfterCapture, &p.overlayMergeEnabled,
                       &p.showOverexposure})
        io.Flag(*flag);
    io.Int32(p.displayValue);
    io.Int32(p.sliderScale);
    io.Int32(p.connectOption);
    int32s(io, p.captureResModes);
    int32s(io, p.liveResModes);
    int32s(io, p.baseWords);
    for (int& value : p.windowRect)
        io.Int32(value);
    io.Int32(p.saveFormat);
    io.Int32(p.shadingFlags);
    io.Int32(p.triggerMode);
    flags(io, p.scanCalibFlags);
    io.Flag(p.coolingState);
    io.Flag(p.intensityCorrection);
    io.Double(p.intensityThreshold);
    io.Int32(p.colorMode);
    io.Int32(p.colorPreset);
    io.Flag(p.overlayVisible);
    io.Flag(p.exposureMode);
    io.Flag(p.stretchZoom);
    io.Int32(p.scaleBarHeight);
    io.Int32(p.measureCalibration);
    io.Int32(p.measureLengthUnit);
    io.Int32(p.spareWord);
    for (FluorChannel& channel : p.channels)
        channelFields(io, channel);
    io.Text(p.mergedRoot);
    io.Int32(p.fluorMergeMethod);
    io.Text(p.rgbReferenceFile);
    io.Flag(p.fluorCheck);
    io.Int32(p.fluorIndex);
    int32s(io, p.channelShifts);
    int32s(io, p.timeLapse);
    io.Flag(p.timeLapseLog);
    if (io.Version() < kWithoutTimeLapsePadding) {
        for (int i = 0; i < kTimeLapsePaddingBytes; ++i) {
            std::uint8_t dropped = 0;
            io.Byte(dropped);
        }
    }
    doubles(io, p.autoExposureRegion);
    io.Int32(p.brightness);
    io.Int32(p.triggerWord);
    io.Int32(p.callbackFlags);
    io.Int32(p.callbackDelay);
    io.Flag(p.marginProcessed);
    io.Flag(p.unreadFlag);
    io.Flag(p.internalOption);
}

void WritePreferenceFields(ProfileFieldWriter& writer, VykPreferences& record)
{
    for (const PreferenceGroup& group : PreferenceGroups()) {
        if (writer.Version() >= group.version)
            group.fields(writer, record);
    }
    BaseBlockFields(writer, record);
}
