// The records with pointers grow by 4 bytes per pointer on 64 bits; both sides of the interface
// must agree on where every later field lies.
#include "driver/api/pux.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

struct FieldAt {
    const char* field;
    size_t offset;
    size_t expected;
};

#define PUX_FIELD(record, field, expected) FieldAt{#record "." #field, offsetof(record, field), expected}

TEST(RecordLayout, RecordsWithPointersKeepTheirOrderWithWidenedPointers)
{
    const FieldAt fields[] = {
        PUX_FIELD(puxImg, dimY, 12),
        PUX_FIELD(puxImg, pBw, 16),
        PUX_FIELD(puxImg, pRed, 24),
        PUX_FIELD(puxImg, pGreen, 32),
        PUX_FIELD(puxImg, pBlue, 40),
        PUX_FIELD(puxImg, channels, 48),
        PUX_FIELD(puxImg, bitmask, 52),
        PUX_FIELD(puxImg, stdTicks, 56),
        PUX_FIELD(puxImg, addTicks, 60),
        PUX_FIELD(puxImg, channelBytes, 64),
        PUX_FIELD(puxImg, posX, 68),
        PUX_FIELD(puxImg, posY, 72),
        PUX_FIELD(puxImg, bytesperPixel, 76),
        PUX_FIELD(puxImg, orientation, 80),
        PUX_FIELD(puxImg, exposuretime, 84),
        PUX_FIELD(puxImg, colorMask, 88),
        PUX_FIELD(puxImg, timestamp, 92),
        PUX_FIELD(puxImg, spare0, 100),
        PUX_FIELD(puxImg, frameNumber, 104),
        PUX_FIELD(puxImg, completionTick, 108),
        PUX_FIELD(puxImg, postTick, 112),
        PUX_FIELD(puxImg, spare1, 116),
        PUX_FIELD(puxImg, spare2, 120),
        PUX_FIELD(puxImg, reserved, 124),
        PUX_FIELD(puxAcquisParams, rcsensorBounds, 16),
        PUX_FIELD(puxAcquisParams, notifymask, 56),
        PUX_FIELD(puxAcquisParams, addTicks, 64),
        PUX_FIELD(puxAcquisParams, complProc, 68),
        PUX_FIELD(puxAcquisParams, completionUser, 76),
        PUX_FIELD(puxAcquisParams, progressProc, 84),
        PUX_FIELD(puxAcquisParams, progressUser, 92),
        PUX_FIELD(puxAcquisParams, frequencyCode, 100),
        PUX_FIELD(puxAcquisParams, optionBytes, 104),
        PUX_FIELD(puxAcquisParams, reserved, 108),
        PUX_FIELD(puxExpCtrl, targetbrightness, 4),
        PUX_FIELD(puxExpCtrl, roi, 12),
        PUX_FIELD(puxExpCtrl, pExpCallback, 28),
        PUX_FIELD(puxBlemishResult, buffer, 4),
    };
    for (const FieldAt& f : fields) {
        EXPECT_EQ(f.offset, f.expected) << f.field;
    }
    EXPECT_EQ(sizeof(puxImg), 128u + 4 * 4);
    EXPECT_EQ(sizeof(puxAcquisParams), 100u + 4 * 4);
    EXPECT_EQ(sizeof(puxExpCtrl), 32u + 4);
    EXPECT_EQ(sizeof(puxBlemishResult), 8u + 4);
}

TEST(RecordLayout, FourCharacterCodesReadFromTheHighByte)
{
    EXPECT_EQ(PUX_FOURCC('C', 'N', 'C', 'T'), 0x434E4354u);
    EXPECT_EQ(PUX_FOURCC('C', 'N', 'R', 'F'), 0x434E5246u);
}

}  // namespace
