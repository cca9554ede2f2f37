/*
 * Checks the trace name table in both directions, from number to name and from name back to
 * number. Numbers 97 to 123 stand between the exports and the callbacks and are sampled at both
 * ends.
 */
#include "driver/api/TraceNames.h"

#include <gtest/gtest.h>

#include <string>

namespace vyk::driver {
namespace {

TEST(TraceNames, ExportsThenUnknownThenCallbacks)
{
    const std::pair<unsigned, std::string> rows[] = {
        {0, "puxFindCameras"},          {4, "puxExit"},           {34, "puxDispose"},
        {85, "puxinternalUSBUpdateFirmware"}, {96, "puxConfigureBehavior"}, {97, "puxUnknown"},
        {98, "puxUnknown"},             {123, "puxUnknown"},      {124, "puxOptExposureCtrlCB"},
        {125, "puxAwbTestOutput"},      {126, "puxAwbCB"},        {127, "puxCompletionProc"},
    };
    for (const auto& [index, name] : rows) {
        EXPECT_EQ(TraceName(index), name) << index;
    }
}

TEST(TraceNames, LookupIgnoresCaseAndFindsTheFirstOfEqualNames)
{
    EXPECT_EQ(FindTraceIndex("PUXGETCAMERAINFO"), 11);
    // Several numbers share this name, and the lowest one is returned.
    EXPECT_EQ(FindTraceIndex("puxUnknown"), 97);
    EXPECT_EQ(FindTraceIndex("puxGetCameraInf"), -1);
    EXPECT_EQ(FindTraceIndex(""), -1);
}

}  // namespace
}  // namespace vyk::driver
