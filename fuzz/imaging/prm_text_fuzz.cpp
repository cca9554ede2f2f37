#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/imaging/PrmRoundTrip.h"

// Any text reads without a crash, an over-read or a huge allocation, and keeps only records
// with sound counts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ProzessPrmListe2 list;
    list.LadenAusText(0, text.c_str());
    for (const ProzessPrmKnoten* node = list.first; node; node = node->next) {
        if (node->record.oPrmLen < 0 || node->record.iPrmLen < 0 || node->record.dPrmLen < 0)
            std::abort();
    }
    CheckWordBufferRoundTrip(list);
    return 0;
}
