// The recursive low-pass over a frame sequence, configured by block 1100.
#include <algorithm>
#include <cstddef>

#include "imaging/algorithms/BildAlgorithmenInterface1.h"
#include "imaging/algorithms/RekursiverTiefpass.h"
#include "imaging/base/BildCopy.h"

namespace {

constexpr int kLowPassBlock = 1100;
constexpr int kVariantSetting = 7;

std::size_t Samples(const CI2Matrix& m)
{
    return static_cast<std::size_t>(m.rows) * static_cast<std::size_t>(m.cols);
}

}  // namespace

int BildAlgorithmenInterface1::InitRekursivenTiefpassReferenz(const CI2Matrix* frame, int)
{
    ZeitStart();
    const int* settings = Block(kLowPassBlock)->ints;
    // Cleared before any check, so after a failed init RekursiverTiefpassStep leaves the frame
    // alone and both getters return 1, even when an earlier init had succeeded.
    m_TPAktiv = false;
    const bool usable = frame != nullptr && frame->data != nullptr && frame->rows > 0 && frame->cols > 0;
    // The order of the tests matters: frame is dereferenced for its size only once usable holds,
    // and no buffer is created for settings that are refused.
    if (!usable || !RekursiverTiefpass::Zulaessig(settings) || m_TPReferenz.Create(frame->rows, frame->cols) != 0 ||
        m_TPZustand.Create(frame->rows, frame->cols) != 0) {
        m_TPReferenz.Clear();
        m_TPZustand.Clear();
        ZeitEnde("InitRekursivenTiefpassReferenz");
        return 1;
    }
    SchnelleBildCopy(frame, &m_TPReferenz);
    if (!m_pRekursiverTiefpass)
        m_pRekursiverTiefpass = std::make_unique<RekursiverTiefpass>();
    // The worker survives from one init to the next, but its tables are rebuilt each time, and
    // before StartZustand is asked for the value that fills the state.
    m_pRekursiverTiefpass->InitTabellen(settings);
    std::fill_n(m_TPZustand.data, Samples(m_TPZustand), m_pRekursiverTiefpass->StartZustand());
    m_TPAktiv = true;
    ZeitEnde("InitRekursivenTiefpassReferenz");
    return 0;
}

int BildAlgorithmenInterface1::GetRekursivenTiefpassReferenz(CI2Matrix* out, int)
{
    ZeitStart();
    // The caller sizes out beforehand; on a mismatch it stays untouched and the result is 1.
    const bool copied = m_TPAktiv && out != nullptr && CompareDimension(out, &m_TPReferenz);
    if (copied)
        SchnelleBildCopy(&m_TPReferenz, out);
    ZeitEnde("GetRekursivenTiefpassReferenz");
    return copied ? 0 : 1;
}

int BildAlgorithmenInterface1::GetRekursivenTiefpassTPBild(CI2Matrix* out, int)
{
    ZeitStart();
    const bool copied = m_TPAktiv && out != nullptr && CompareDimension(out, &m_TPZustand);
    if (copied)
        SchnelleBildCopy(&m_TPZustand, out);
    ZeitEnde("GetRekursivenTiefpassTPBild");
    return copied ? 0 : 1;
}

int BildAlgorithmenInterface1::RekursiverTiefpassStep(CI2Matrix* frame, int variant)
{
    ZeitStart();
    const int* settings = Block(kLowPassBlock)->ints;
    if (variant < 0)
        variant = settings[kVariantSetting];
    // An active filter implies that the worker exists, since init creates it before setting the
    // flag. A skipped step still returns 0.
    if (m_TPAktiv && frame != nullptr && frame->data != nullptr)
        m_pRekursiverTiefpass->Step(settings, variant, frame, &m_TPReferenz, &m_TPZustand);
    ZeitEnde("RekursiverTiefpassStep");
    return 0;
}
