#pragma once

// Where the shading reference dialog stands.
enum ShadingDlgState : int {
    kShadingCancelling = -1,
    kShadingIdle = 0,
    kShadingBlackRequested = 1,
    kShadingWhiteRequested = 2,
    kShadingBlackRunning = 3,
    kShadingWhiteRunning = 4,
    kShadingBlackFailed = 5,
    kShadingWhiteFailed = 6,
};
