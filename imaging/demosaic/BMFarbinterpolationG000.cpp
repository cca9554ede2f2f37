#include "imaging/demosaic/BMFarbinterpolationG000.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "imaging/algorithms/BeschreibungsZeilenKopieren.h"

namespace {

constexpr int kLineLength = 80;
constexpr int kSendCount = 6;

} // namespace

BMFarbinterpolationG000::BMFarbinterpolationG000() : timeTable(new CTimeTable) {}

BMFarbinterpolationG000::~BMFarbinterpolationG000()
{
    delete timeTable;
}

int BMFarbinterpolationG000::UpdateZeitTabelle(const char* text)
{
    char entry[CTimeTable::kNameLength];
    std::snprintf(entry, sizeof entry, "%s : %d %d %d %d ", text, rows, cols, 0, 0);
    timeTable->AddEintrag(entryNumber++, entry);
    return 1;
}

int BMFarbinterpolationG000::SetAblaufUeberwachung(AblaufUeberwachung* newMonitor)
{
    monitor = newMonitor;
    return 1;
}

int BMFarbinterpolationG000::GetMaxSendCount(CBereich_Offset*, CI2Matrix*)
{
    return kSendCount;
}

int BMFarbinterpolationG000::GetMaxRand()
{
    return 0;
}

int BMFarbinterpolationG000::SetParameter(int*, double*)
{
    return 1;
}

int BMFarbinterpolationG000::GetParameter(int*, double*)
{
    return 1;
}

int BMFarbinterpolationG000::GetBeschreibung(int size, int& length, char* text)
{
    return Describe(size, length, text,
                    {"Basisklasse der Farbinterpolation [BMFarbinterpolationG000]",
                     "Algorithmenbeschreibung nicht vorhanden beschrieben"});
}

bool BMFarbinterpolationG000::BeginRun(const CI2Matrix* mosaic, std::initializer_list<const CI2Matrix*> planes)
{
    if (mosaic == nullptr || mosaic->data == nullptr || mosaic->rows < 2 || mosaic->cols < 2)
        return false;
    for (const CI2Matrix* plane : planes) {
        if (plane == nullptr || plane->data == nullptr || plane->rows != mosaic->rows || plane->cols != mosaic->cols)
            return false;
    }
    rows = mosaic->rows;
    cols = mosaic->cols;
    timeTable->Reset();
    UpdateZeitTabelle("Start");
    return true;
}

void BMFarbinterpolationG000::MonitorStep() const
{
    if (monitor != nullptr)
        monitor->UpdatePixelCounter(1);
}

void BMFarbinterpolationG000::MonitorPerStep() const
{
    if (monitor != nullptr)
        monitor->SetSendCountIntervall(1);
}

int BMFarbinterpolationG000::Describe(int size, int& length, char* text, std::initializer_list<const char*> lines)
{
    std::vector<char> table(lines.size() * kLineLength, '\0');
    size_t i = 0;
    for (const char* line : lines)
        std::strncpy(&table[kLineLength * i++], line, kLineLength - 1);
    return BeschreibungsZeilenKopieren(size, &length, text, static_cast<int>(lines.size()), kLineLength, table.data());
}
