/*
 * Builds and tears down the algorithm object and supplies the helpers its operations share: the
 * block lookup, the size check, the timing entries and the Hough worker. Parameters flow from
 * m_Bloecke through Block into the worker, which CreateHough makes once and reconfigures on every
 * call. Code that uses m_pHough must therefore call CreateHough first.
 */
#include "imaging/algorithms/BildAlgorithmenInterface1.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "imaging/algorithms/HoughTransformation000.h"
#include "imaging/algorithms/RekursiverTiefpass.h"
#include "imaging/base/CTimeTable.h"

BildAlgorithmenInterface1::BildAlgorithmenInterface1()
    : m_pZeitTabelle(std::make_unique<CTimeTable>()), m_Bloecke(StandardParameterbloecke())
{
}

BildAlgorithmenInterface1::~BildAlgorithmenInterface1()
{
    m_TPReferenz.Clear();
    m_TPZustand.Clear();
}

int BildAlgorithmenInterface1::GetVersion(int* major, int* minor, int* build)
{
    if (major != nullptr)
        *major = 3;
    if (minor != nullptr)
        *minor = 34;
    if (build != nullptr)
        *build = 1;
    return 0;
}

int BildAlgorithmenInterface1::GetLastError() { return 0; }

CTimeTable* BildAlgorithmenInterface1::GetZeitTabelle() { return m_pZeitTabelle.get(); }

bool BildAlgorithmenInterface1::CompareDimension(const CI2Matrix* a, const CI2Matrix* b)
{
    return a->rows == b->rows && a->cols == b->cols;
}

int BildAlgorithmenInterface1::CreateHough(int a)
{
    if (!m_pHough)
        m_pHough = std::make_unique<HoughTransformation000>();
    // Reloaded even when the worker already exists, so a changed block 2000 takes effect. The
    // result is dereferenced unchecked: the block table must contain this id.
    const Parameterblock* block = Block(2000);
    m_pHough->SetParameter(block->ints, block->doubles);
    return a;
}

int BildAlgorithmenInterface1::GetHoughVotivMatrixGroesse(const int* size, int* out)
{
    CreateHough(-1);
    if (size != nullptr && out != nullptr) {
        out[0] = m_pHough->nWinkel;
        // A negative area (no image) proposes no distance bins.
        const double area = std::max(0.0, static_cast<double>(size[0]) * static_cast<double>(size[1]));
        // The factors became double before multiplying, so large sizes cannot overflow int. A 640
        // by 480 image gives sqrt(307200) = 554.26, stored as 554; the cap keeps the cast within
        // int.
        out[1] = static_cast<int>(std::min(std::sqrt(area), double{std::numeric_limits<int>::max()}));
    }
    return 0;
}

Parameterblock* BildAlgorithmenInterface1::Block(int id)
{
    const auto found = std::find_if(m_Bloecke.begin(), m_Bloecke.end(), [id](const auto& b) { return b.id == id; });
    return found == m_Bloecke.end() ? nullptr : &*found;
}

void BildAlgorithmenInterface1::ZeitStart()
{
    m_pZeitTabelle->Reset();
    m_pZeitTabelle->AddEintrag(0, "Start");
}

void BildAlgorithmenInterface1::ZeitEnde(const char* step) { m_pZeitTabelle->AddEintrag(1, step); }
