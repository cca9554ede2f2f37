#include "camaccess/api/ApiVersion.h"

namespace vyk::lumbrix {

namespace {

std::atomic<std::int32_t> g_apiVersion{0};

}  // namespace

std::int32_t ApiVersion() { return g_apiVersion.load(std::memory_order_relaxed); }

void SetApiVersion(std::int32_t version) { g_apiVersion.store(version, std::memory_order_relaxed); }

void ApplyVersionRule(LumxAcquisitionParameters& record)
{
    if (ApiVersion() < 1) {
        record.addTicks = 0;
    }
}

void ApplyVersionRule(LumxShadingParameters& record) { ApplyVersionRule(record.Acquisition); }

void ApplyVersionRule(LumxScanParameters& record)
{
    const std::int32_t version = ApiVersion();
    if (version < 1) {
        record.addTicks = 0;
    }
    if (version < 4) {
        record.RgbFilterLevel = 0;
    }
}

void ApplyVersionRule(LUMX_IMAGE& record)
{
    if (ApiVersion() < 1) {
        record.AdditionalTicks = 0;
        record.BitMask = 0;
    }
}

void ApplyVersionRule(const LumxScanAssembleParameters& record)
{
    if (ApiVersion() >= 1) {
        return;
    }
    if (record.Shot) {
        ApplyVersionRule(*record.Shot);
    }
    if (record.Shots) {
        for (std::int32_t i = 0; i < record.ShotCount; ++i) {
            if (record.Shots[i]) {
                ApplyVersionRule(*record.Shots[i]);
            }
        }
    }
}

}  // namespace vyk::lumbrix
