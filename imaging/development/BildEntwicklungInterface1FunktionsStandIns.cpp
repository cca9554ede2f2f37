// Recording stand-ins of the parallel forms, built by later work: each logs its slot, function id
// and algorithm number and keeps the buffer contract of the runs (a Bayer-to-RGB function fills the
// target and exchanges it with the current image, a second-buffer function writes the current image
// plus one into the target and exchanges them, the fast developments fill the run's output, every
// other function leaves its image as it is).
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "imaging/base/C3I1Matrix.h"
#include "imaging/development/BildEntwicklungInterface1.h"
#include "imaging/facade/StandInLog.h"

namespace {

void Fuelle(C3I2Matrizen& rgb, uint16_t wert)
{
    const size_t n = static_cast<size_t>(rgb.rows) * static_cast<size_t>(rgb.cols);
    for (uint16_t* plane : {rgb.plane1, rgb.plane2, rgb.plane3})
        std::fill_n(plane, n, wert);
}

} // namespace

int BildEntwicklungInterface1::FunktionsStandIn(const char* slot, int function, int algorithm)
{
    using gravimund::entwicklung::FunktionsEintrag;
    const int art = FunktionsEintrag(function) != nullptr ? FunktionsEintrag(function)->art : -1;
    int needs = 0;
    BrauchtZweitenPuffer(needs, function);
    const void* geschrieben = art == 1 || needs != 0 ? static_cast<const void*>(m_pRGBZiel)
                              : art == 6             ? static_cast<const void*>(m_pRGBAusgabe)
                              : art == 7             ? static_cast<const void*>(m_pRGB8Ausgabe)
                              : art == 0             ? static_cast<const void*>(m_pBayerAktuell)
                                                     : static_cast<const void*>(m_pRGBAktuell);
    gravimund::StandInLog::Record(
        std::string("BildEntwicklungInterface1::") + slot,
        {function, algorithm, static_cast<long long>(reinterpret_cast<intptr_t>(geschrieben))});
    if (art == 1) {
        if (m_pRGBZiel == nullptr)
            return 4;
        Fuelle(*m_pRGBZiel, static_cast<uint16_t>(100 + function));
        std::swap(m_pRGBAktuell, m_pRGBZiel);
    } else if (needs != 0) {
        if (m_pRGBAktuell == nullptr || m_pRGBZiel == nullptr || m_pRGBAktuell->rows != m_pRGBZiel->rows ||
            m_pRGBAktuell->cols != m_pRGBZiel->cols)
            return 4;
        const size_t n = static_cast<size_t>(m_pRGBZiel->rows) * static_cast<size_t>(m_pRGBZiel->cols);
        const uint16_t* quelle[3] = {m_pRGBAktuell->plane1, m_pRGBAktuell->plane2, m_pRGBAktuell->plane3};
        uint16_t* ziel[3] = {m_pRGBZiel->plane1, m_pRGBZiel->plane2, m_pRGBZiel->plane3};
        for (int p = 0; p < 3; ++p)
            std::transform(quelle[p], quelle[p] + n, ziel[p],
                           [](uint16_t v) { return static_cast<uint16_t>(std::min(v + 1, 65535)); });
        std::swap(m_pRGBAktuell, m_pRGBZiel);
    } else if (art == 6) {
        if (m_pRGBAusgabe == nullptr)
            return 4;
        Fuelle(*m_pRGBAusgabe, 136);
    } else if (art == 7) {
        if (m_pRGB8Ausgabe == nullptr)
            return 4;
        std::fill_n(m_pRGB8Ausgabe->data, static_cast<size_t>(m_pRGB8Ausgabe->rows) * m_pRGB8Ausgabe->cols * 3, 37);
    }
    return 0;
}

int BildEntwicklungInterface1::InterpolationParallel(int algorithm)
{
    return FunktionsStandIn("InterpolationParallel", 0, algorithm);
}
int BildEntwicklungInterface1::InterpolationFastParallel(int algorithm)
{
    return FunktionsStandIn("InterpolationFastParallel", 36, algorithm);
}
int BildEntwicklungInterface1::InterpolationFast2Parallel(int algorithm)
{
    return FunktionsStandIn("InterpolationFast2Parallel", 37, algorithm);
}
int BildEntwicklungInterface1::HighFrameParallel(int function, int algorithm)
{
    return FunktionsStandIn("HighFrameParallel", function, algorithm);
}
int BildEntwicklungInterface1::AbtastungParallel(int algorithm)
{
    return FunktionsStandIn("AbtastungParallel", 16, algorithm);
}
int BildEntwicklungInterface1::Abtastung2Parallel(int algorithm)
{
    return FunktionsStandIn("Abtastung2Parallel", 27, algorithm);
}
int BildEntwicklungInterface1::RauschFilterParallel(int algorithm)
{
    return FunktionsStandIn("RauschFilterParallel", 6, algorithm);
}
int BildEntwicklungInterface1::SchaerfeFilterParallel(int algorithm)
{
    return FunktionsStandIn("SchaerfeFilterParallel", 7, algorithm);
}
int BildEntwicklungInterface1::RGBOffsetKorrektur2Parallel(int algorithm)
{
    return FunktionsStandIn("RGBOffsetKorrektur2Parallel", 17, algorithm);
}
int BildEntwicklungInterface1::RGBOffsetKorrektur3Parallel(int algorithm)
{
    return FunktionsStandIn("RGBOffsetKorrektur3Parallel", 42, algorithm);
}
int BildEntwicklungInterface1::FarbtransformationParallel(int algorithm)
{
    return FunktionsStandIn("FarbtransformationParallel", 10, algorithm);
}
int BildEntwicklungInterface1::FarbtransformationRGParallel(int algorithm)
{
    return FunktionsStandIn("FarbtransformationRGParallel", 11, algorithm);
}
int BildEntwicklungInterface1::FarbtransformationMitWeissParallel(int algorithm)
{
    return FunktionsStandIn("FarbtransformationMitWeissParallel", 18, algorithm);
}
int BildEntwicklungInterface1::FTMitWeissUndOffsetParallel(int algorithm)
{
    return FunktionsStandIn("FTMitWeissUndOffsetParallel", 38, algorithm);
}
int BildEntwicklungInterface1::FTMitWeissOffsetLUTParallel(int algorithm)
{
    return FunktionsStandIn("FTMitWeissOffsetLUTParallel", 40, algorithm);
}
int BildEntwicklungInterface1::LUTTransformationParallel(int algorithm)
{
    return FunktionsStandIn("LUTTransformationParallel", 14, algorithm);
}
int BildEntwicklungInterface1::LUTTransformationInversParallel(int algorithm)
{
    return FunktionsStandIn("LUTTransformationInversParallel", 45, algorithm);
}
