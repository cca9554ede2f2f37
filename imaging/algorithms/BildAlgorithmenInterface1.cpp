#include "imaging/algorithms/BildAlgorithmenInterface1.h"

#include <algorithm>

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
