#pragma once

#include "app/image/ImgByteSource.h"
#include "app/image/VykImg.h"
#include "app/util/UserPrompt.h"

// What the reader targets share: message boxes answered silently, and a sink that drops
// what the writers give it, so a read image is written back in every form.
inline void SilencePrompts()
{
    static const bool silenced = [] {
        SetPromptHandler([](const PromptRequest&) { return static_cast<int>(kPromptOk); });
        return true;
    }();
    (void)silenced;
}

class DiscardSink final : public ImgByteSink {
public:
    void Write(std::span<const std::uint8_t>) override {}
};

inline void WriteBack(VykImg& image)
{
    DiscardSink sink;
    image.WriteBmp(sink);
    for (int mode = 0; mode < 3; ++mode) {
        image.WriteTiff(sink, mode);
    }
}
