/*
 * Holds four small parameter sets and runs star analyses with them. Each work call builds a fresh
 * SiemensSternAnalyse00, fills it through UebertrageParameter from the sets and from the general
 * facade's circle, and then passes on the analysis's return code. Results go back only after a
 * successful centre search: UebernehmeErgebnis then stores the circle in the general facade and
 * the search values in the sets, so later contrast and resolution calls start from them. The
 * parameter calls look a set up by id, treat an unknown id as a quiet no-op or a placeholder, and
 * use the set's counts to bound copies.
 */
#include "imaging/scan/SiemensSternAnalyseInterface1.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/base/ProzessPrm.h"
#include "imaging/base/VektorMatrixAlgorithmenInterface.h"
#include "imaging/scan/ParameterSatzListe.h"
#include "imaging/scan/SiemensSternAnalyse00.h"

using namespace gravimund::scan;

namespace {

constexpr int kFacadeKey = 9;
constexpr int kStern = 1000;
constexpr int kKreis = 1100;
constexpr int kKontrast = 1200;
constexpr int kProcessing = 1300;
// The position of an id here is also its index in saetze_. The constructor and both transfer
// methods use these indexes as plain numbers, so a new order here must be followed there.
constexpr int kIds[4] = {kStern, kKreis, kKontrast, kProcessing};
constexpr const char* kUnknown = "IDBA_UNBEKANNT_PRM";
// The general facade's sets the analysis reads and writes.
constexpr int kWorkRegion = 1800;
constexpr int kCircle = 1900;
constexpr int kClustering = 1200;
constexpr int kClusterLabels = 10000;
// The circular sampler's own turn, so that the check below finds the sample count it will.
constexpr double kSamplerTurn = 6.283185307178;

// The arc divisors whose arc the sampler covers with a power of two of samples.
bool SamplesArcInPowerOfTwo(double divisor)
{
    // Written as a negation so that NaN is refused too; a plain divisor < 1.0 would let it
    // through.
    if (!(divisor >= 1.0))
        return false;
    const double step = kSamplerTurn / SiemensSternAnalyse00::kAbtastungenProUmlauf;
    // The truncated quotient is the sample count of the arc. If a turn had 1024 samples, divisor 4
    // would give 256 and be accepted, while divisor 3 would give 341 and be refused.
    const double n = std::trunc(kSamplerTurn / (step * divisor));
    // The range is tested before the cast, because converting a double that does not fit into
    // unsigned is undefined. The lower bound also excludes a single sample, which has_single_bit
    // would accept as a power of two.
    return n >= 2.0 && n <= SiemensSternAnalyse00::kAbtastungenProUmlauf &&
           std::has_single_bit(static_cast<unsigned>(n));
}

void CopyName(char* into, const char* name)
{
    // strnlen stops at the limit, so a longer name is cut without being read to its end. The
    // target needs kNameLength + 1 bytes, since the terminator goes behind the last copied
    // character.
    const std::size_t length = strnlen(name, SiemensSternAnalyseInterface1::kNameLength);
    std::memcpy(into, name, length);
    into[length] = '\0';
}

}  // namespace

const SiemensSternAnalyseInterface1::Beschreibung* SiemensSternAnalyseInterface1::Finde(int id)
{
    // The two numbers of a row are the counts of ints and doubles in use, so set 1100 has one int
    // and three doubles. They bound the copies in SetParameter and GetParameter and go into
    // exported records. The table is static, so returned pointers stay valid.
    static const Beschreibung kSets[4] = {
        {kStern, "IDSSA_STERN_PRM", 1, 0},
        {kKreis, "IDSSA_KREIS_SEGMENTIERUNG_PRM", 1, 3},
        {kKontrast, "IDSSA_KONTRAST_BERECHNUNG_PRM", 3, 1},
        {kProcessing, "IDSSA_PROCESSING_PRM", 2, 1},
    };
    for (const Beschreibung& set : kSets)
        if (set.id == id)
            return &set;
    return nullptr;
}

// Knows the same four ids as Finde, so callers test one of the two pointers for null and then use
// both.
SiemensSternAnalyseInterface1::Satz* SiemensSternAnalyseInterface1::SatzFuer(int id)
{
    for (int i = 0; i < 4; ++i)
        if (kIds[i] == id)
            return &saetze_[i];
    return nullptr;
}

SiemensSternAnalyseInterface1::SiemensSternAnalyseInterface1(BildAlgorithmenInterface* general,
                                                             VektorMatrixAlgorithmenInterface* vectors, bool owned)
    : SiemensSternAnalyseInterface(general, vectors),
      ownsGeneral_(owned),
      ownsVectors_(owned),
      timeTable_(std::make_unique<CTimeTable>())
{
    // A set's name starts as its default from the table; SetParameterName with null returns to it.
    for (int i = 0; i < 4; ++i)
        CopyName(saetze_[i].name, Finde(kIds[i])->name);
    saetze_[0].ints[0] = 144;
    // In this set the int is a sample count, and the doubles are the arc divisor, the radius step
    // and the number of angle steps per turn. Values not assigned in this constructor stay at the
    // zero from Satz's initializers.
    saetze_[1].ints[0] = SiemensSternAnalyse00::kAbtastungenProUmlauf;
    saetze_[1].doubles[0] = 4.0;
    saetze_[1].doubles[1] = 1.0;
    saetze_[1].doubles[2] = 32.0;
    saetze_[2].ints[1] = 2;
    saetze_[2].ints[2] = 1;
    saetze_[2].doubles[0] = 100.0;
    // ints[1] is the search limit and doubles[0] the search factor. ints[0] stays 0 and is the
    // mode SucheSternZentrum takes when its caller passes a negative one.
    saetze_[3].ints[1] = 2;
    saetze_[3].doubles[0] = 0.5;
}

SiemensSternAnalyseInterface1::~SiemensSternAnalyseInterface1()
{
    if (ownsGeneral_)
        delete general_;
    if (ownsVectors_)
        delete vectors_;
}

int SiemensSternAnalyseInterface1::GetVersion(int* major, int* minor, int* build)
{
    if (major != nullptr)
        *major = 1;
    if (minor != nullptr)
        *minor = 1;
    if (build != nullptr)
        *build = 2;
    return 0;
}

int SiemensSternAnalyseInterface1::GetLastError()
{
    return 0;
}

int SiemensSternAnalyseInterface1::SetParameter(int id, int* ints, double* doubles)
{
    const Beschreibung* set = Finde(id);
    Satz* satz = SatzFuer(id);
    if (set == nullptr)
        return 0;
    // A null array leaves that half of the set as it was. A given array must hold at least the
    // set's count of values, because exactly that many are read.
    if (ints != nullptr)
        std::copy_n(ints, set->ints, satz->ints);
    if (doubles != nullptr)
        std::copy_n(doubles, set->doubles, satz->doubles);
    satz->changed = true;
    return 0;
}

int SiemensSternAnalyseInterface1::GetParameter(int id, int* ints, double* doubles)
{
    const Beschreibung* set = Finde(id);
    const Satz* satz = SatzFuer(id);
    if (set == nullptr)
        return 0;
    if (ints != nullptr)
        std::copy_n(satz->ints, set->ints, ints);
    if (doubles != nullptr)
        std::copy_n(satz->doubles, set->doubles, doubles);
    return 0;
}

int SiemensSternAnalyseInterface1::GetParameterLen(int id, int* ints, int* doubles)
{
    const Beschreibung* set = Finde(id);
    // An unknown id reports 3 and 3, the largest counts in the table, so buffers sized from this
    // answer are big enough for each of the four sets.
    if (ints != nullptr)
        *ints = set != nullptr ? set->ints : 3;
    if (doubles != nullptr)
        *doubles = set != nullptr ? set->doubles : 3;
    return 0;
}

int SiemensSternAnalyseInterface1::GetParameterName(int id, char* text)
{
    const Satz* satz = SatzFuer(id);
    // The whole name is copied with its terminator, so the caller's buffer needs up to kNameLength
    // + 1 characters.
    if (text != nullptr)
        std::strcpy(text, satz != nullptr ? satz->name : kUnknown);
    return 0;
}

int SiemensSternAnalyseInterface1::GetDefaultParameterName(int id, char* text)
{
    const Beschreibung* set = Finde(id);
    if (text != nullptr)
        std::strcpy(text, set != nullptr ? set->name : kUnknown);
    return 0;
}

int SiemensSternAnalyseInterface1::SetParameterName(int id, const char* name)
{
    if (Satz* satz = SatzFuer(id))
        CopyName(satz->name, name != nullptr ? name : Finde(id)->name);
    return 0;
}

int SiemensSternAnalyseInterface1::GetParameterIdFromName(int* id, const char* name)
{
    // The search compares with the default names from the table, so a name given through
    // SetParameterName is not found by it. A null or unmatched name gives -1 through id, and the
    // return value stays 0.
    int found = -1;
    for (int candidate : kIds)
        if (name != nullptr && std::strcmp(name, Finde(candidate)->name) == 0)
            found = candidate;
    if (id != nullptr)
        *id = found;
    return 0;
}

int SiemensSternAnalyseInterface1::ExportParameterSatz(int id, int number, ProzessPrmListe* list)
{
    if (const Beschreibung* set = Finde(id)) {
        const Satz* satz = SatzFuer(id);
        // Passes only the values in use, with the current name instead of the default one. An
        // unknown id writes nothing.
        SatzExportieren(list, kFacadeKey, id, number, set->ints, satz->ints, set->doubles, satz->doubles, satz->name);
    }
    return 0;
}

int SiemensSternAnalyseInterface1::ExportAlleParameterSaetze(ProzessPrmListe* list, int number)
{
    for (int id : kIds)
        ExportParameterSatz(id, number, list);
    return 0;
}

int SiemensSternAnalyseInterface1::ImportParameterSatz(int id, int number, ProzessPrmListe* list)
{
    const Beschreibung* set = Finde(id);
    ProzessPrm record;
    // The record is looked up before anything is changed, so name and values are replaced together
    // or not at all. The return value is 0 in both cases.
    if (set == nullptr || !SatzFinden(list, kFacadeKey, id, number, set->ints, set->doubles, record))
        return 0;
    SetParameterName(id, record.name);
    return SetParameter(id, record.iPrm, record.dPrm);
}

int SiemensSternAnalyseInterface1::ImportAlleParameterSaetze(ProzessPrmListe* list, int number)
{
    for (int id : kIds)
        ImportParameterSatz(id, number, list);
    return 0;
}

int SiemensSternAnalyseInterface1::EntferneParameterSatz(int id, int number, ProzessPrmListe* list)
{
    SatzEntfernen(list, kFacadeKey, id, number);
    return 0;
}

int SiemensSternAnalyseInterface1::GetParameterSatzNummern(int id, int capacity, int* count, int* numbers,
                                                            ProzessPrmListe* list)
{
    SatzNummern(list, kFacadeKey, id, capacity, count, numbers);
    return 0;
}

int SiemensSternAnalyseInterface1::GetParameterIdListe(int capacity, int* count, int* ids)
{
    int n = 0;
    // Null ids or a capacity of 0 gives a count of 0, and a small capacity cuts the list: capacity
    // 2 yields 1000 and 1100 with count 2. The return value is 1 here, where the other parameter
    // calls return 0.
    for (; ids != nullptr && n < capacity && n < 4; ++n)
        ids[n] = kIds[n];
    if (count != nullptr)
        *count = n;
    return 1;
}

int SiemensSternAnalyseInterface1::UebertrageParameter(SiemensSternAnalyse00& analysis)
{
    // Zeroed first, so whatever the facade leaves unwritten reads as 0. The caller must have
    // checked general_ for null.
    int circle[20] = {};
    general_->GetParameter(kCircle, circle, nullptr);
    analysis.SetKreis(circle[0], circle[1], circle[2], circle[3]);
    const Satz& stern = saetze_[0];
    const Satz& kreis = saetze_[1];
    const Satz& kontrast = saetze_[2];
    const Satz& processing = saetze_[3];
    // The spectrum takes only a power of two of samples: other divisors keep the analysis's own.
    if (SamplesArcInPowerOfTwo(kreis.doubles[0]))
        analysis.SetBogenTeiler(kreis.doubles[0]);
    // The star description is spread over two sets: the wedge pairs come from set 1000, the half
    // width and the smoothing from set 1200. UebernehmeErgebnis splits them the same way.
    analysis.SetStern(stern.ints[0], kontrast.ints[1], kontrast.ints[2]);
    analysis.SetSuche(kontrast.doubles[0], processing.doubles[0], processing.ints[1]);
    // Block 1200's first int is the clustering's label capacity; the analysis also takes it as
    // the bin count of its label histogram.
    int clustering[20] = {};
    // The block is read, changed in its first int and written back, so its other ints keep their
    // values. The change stays in the general facade after the analysis has ended.
    general_->GetParameter(kClustering, clustering, nullptr);
    clustering[0] = kClusterLabels;
    general_->SetParameter(kClustering, clustering, nullptr);
    return 0;
}

int SiemensSternAnalyseInterface1::UebernehmeErgebnis(const SiemensSternAnalyse00& analysis)
{
    int circle[20] = {};
    // Reads the current block first because GetKreis fills just the first four ints, while
    // SetParameter gets the whole array. Without the read, the remaining ints would be written as
    // zeros.
    general_->GetParameter(kCircle, circle, nullptr);
    analysis.GetKreis(circle[0], circle[1], circle[2], circle[3]);
    general_->SetParameter(kCircle, circle, nullptr);
    double threshold = 0.0;
    double factor = 0.0;
    int limit = 0;
    analysis.GetSuche(threshold, factor, limit);
    int wedgePairs = 0;
    int halfWidth = 0;
    int smoothing = 0;
    analysis.GetStern(wedgePairs, halfWidth, smoothing);
    saetze_[0].ints[0] = wedgePairs;
    // If UebertrageParameter skipped the stored divisor, the analysis ran with its own, and that
    // one replaces the stored value here.
    saetze_[1].doubles[0] = analysis.GetBogenTeiler();
    saetze_[2].ints[1] = halfWidth;
    saetze_[2].ints[2] = smoothing;
    saetze_[2].doubles[0] = threshold;
    saetze_[3].ints[1] = limit;
    saetze_[3].doubles[0] = factor;
    return 0;
}

double SiemensSternAnalyseInterface1::RadiusStep() const
{
    return saetze_[1].doubles[1];
}

double SiemensSternAnalyseInterface1::AngleStep() const
{
    const double steps = saetze_[1].doubles[2];
    // The default of 32 steps gives 2 pi / 32, about 0.196 rad or 11.25 degrees. Zero, negative or
    // NaN steps give 0.0 instead of a division.
    return steps > 0.0 ? 2.0 * std::numbers::pi / steps : 0.0;
}

int SiemensSternAnalyseInterface1::SucheSternZentrum(CI2Matrix* image, int mode)
{
    if (general_ == nullptr || vectors_ == nullptr)
        return 1;
    // A negative mode means the one stored in set 1300, and whatever is then outside 0 to 3
    // becomes 0. With 2 stored, mode -1 runs as 2, while mode 7 runs as 0.
    if (mode < 0)
        mode = saetze_[3].ints[0];
    if (mode < 0 || mode > 3)
        mode = 0;
    SiemensSternAnalyse00 analysis(general_, vectors_);
    UebertrageParameter(analysis);
    int work[20] = {};
    general_->GetParameter(kWorkRegion, work, nullptr);
    CBereich region;
    region.Init(work[0], work[1], work[2], work[3]);
    // A failed search returns before UebernehmeErgebnis, so the circle and the four sets keep
    // their earlier values.
    if (analysis.SucheSternZentrum(mode, region, image) != 0)
        return 1;
    return UebernehmeErgebnis(analysis);
}

int SiemensSternAnalyseInterface1::BerechneKontrastKarte(CI2Matrix* image, CI2Matrix* map, int)
{
    // Without both facades the map stays untouched and the result is 0, unlike the centre search,
    // which returns 1.
    if (general_ == nullptr || vectors_ == nullptr)
        return 0;
    SiemensSternAnalyse00 analysis(general_, vectors_);
    UebertrageParameter(analysis);
    return analysis.BerechneKontrastKarte(RadiusStep(), AngleStep(), image, map, saetze_[2].ints[0]);
}

int SiemensSternAnalyseInterface1::BerechneKontrastProfil(CI2Matrix* image, int capacity, int* count, int* radii,
                                                          int* contrasts, int kind)
{
    // Cleared before the facade check, so a caller sees an empty profile when nothing was
    // computed.
    if (count != nullptr)
        *count = 0;
    if (general_ == nullptr || vectors_ == nullptr)
        return 0;
    SiemensSternAnalyse00 analysis(general_, vectors_);
    UebertrageParameter(analysis);
    // Kind 1 samples with both the radius and the angle step; each other kind uses the radius step
    // alone and ignores the angle setting.
    if (kind == 1)
        return analysis.BerechneMittlerenKontrast(RadiusStep(), AngleStep(), image, capacity, count, radii, contrasts,
                                                  nullptr, saetze_[2].ints[0]);
    return analysis.BerechneKontrastProfil(RadiusStep(), image, capacity, count, radii, contrasts, 0);
}

int SiemensSternAnalyseInterface1::BerechneAufloesung(CI2Matrix* image, CI2Matrix* overlay,
                                                      SiemensSternErgebnis* result, int)
{
    if (general_ == nullptr || vectors_ == nullptr)
        return 0;
    SiemensSternAnalyse00 analysis(general_, vectors_);
    UebertrageParameter(analysis);
    // The overlay and the result are handed straight to the analysis, and no values are copied
    // back into the sets afterwards.
    return analysis.BerechneAufloesung(RadiusStep(), AngleStep(), image, overlay, saetze_[2].ints[0], result);
}

CTimeTable* SiemensSternAnalyseInterface1::GetZeitTabelle()
{
    // The table stays the property of this object, so the pointer must not be deleted or used
    // after the facade is gone.
    return timeTable_.get();
}
