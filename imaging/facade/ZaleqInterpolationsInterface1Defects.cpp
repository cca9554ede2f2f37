// The defect operations: point, cluster and column searches by type, the full single-image
// search, the correction chains of raw images (kernel and border passes), of binned images and
// of three colour planes. The held search and correction objects do the work; the operations
// choose them, give each correction the largest grey value before it runs and log the steps.
#include <cstring>

#include "imaging/base/RandBereiche000.h"
#include "imaging/facade/ZaleqBorderTile.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "imaging/facade/ZaleqNesting.h"
#include "imaging/facade/ZaleqOffsetsKept.h"
#include "imaging/facade/ZaleqPlaneCopies.h"

using namespace gravimund;

namespace {

// CorrectionOrigin passes this number to GetParameter and SetParameter as a parameter set; the
// correction type 503 in CorrectionChain is a separate literal.
constexpr int kCorrectionSet = 503;
constexpr int kColumnSearchDefault = 273;
constexpr int kBorderWidth = 20;

// The correction set's first row and column moved to a border tile's origin, so that the
// corrections see the defects of the image in tile coordinates; put back however the pass ends.
class CorrectionOrigin {
public:
    // The set is read, its first two integers are shifted and the whole set is written back
    // through SetParameter. With an origin of 10, 20 in the set and a tile starting at row 80,
    // column 0, the corrections run with 90, 20.
    CorrectionOrigin(ZaleqInterpolationsInterface1& facade, const CBereich& tile) : facade_(facade)
    {
        facade.GetParameter(kCorrectionSet, ints_, doubles_);
        // Only the two integers changed below are saved: sizeof saved_ covers two ints, not the
        // twenty of ints_.
        std::memcpy(saved_, ints_, sizeof saved_);
        ints_[0] += tile.firstRow;
        ints_[1] += tile.firstCol;
        facade.SetParameter(kCorrectionSet, ints_, doubles_);
    }
    CorrectionOrigin(const CorrectionOrigin&) = delete;
    CorrectionOrigin& operator=(const CorrectionOrigin&) = delete;
    ~CorrectionOrigin()
    {
        // The whole set is written again from this object's arrays, so a change made to set 503 by
        // other code during the pass would be overwritten here.
        std::memcpy(ints_, saved_, sizeof saved_);
        facade_.SetParameter(kCorrectionSet, ints_, doubles_);
    }

private:
    ZaleqInterpolationsInterface1& facade_;
    int ints_[20] = {};
    double doubles_[20] = {};
    int saved_[2] = {};
};

// A list reports its merge to the facade's monitor only while the merge runs.
class MergeReported {
public:
    // The list is handed the monitor's address, so the monitor must outlive this object. The
    // destructor detaches it, which matters for a caller's list that may live longer than the
    // facade.
    MergeReported(CBlemishPixel2& list, AblaufUeberwachung& monitor) : list_(list) { list.SetAblaufUeberwachung(&monitor); }
    MergeReported(const MergeReported&) = delete;
    MergeReported& operator=(const MergeReported&) = delete;
    ~MergeReported() { list_.ResetAblaufUeberwachung(); }

private:
    CBlemishPixel2& list_;
};

}  // namespace

// An unknown type is no error: everything but 5 and 7 runs blemishSuche2. Null arguments are
// turned away before Block is entered.
int ZaleqInterpolationsInterface1::BlemishSucheTyp(int type, CI2Matrix* image, CBlemishPixel2* list)
{
    if (!AllThere({image, list}))
        return kNotServed;
    return Block(*this, [&] {
        if (type == 5)
            blemishSuche4.Suchen(image, list);
        else if (type == 7)
            clusterSuche1.Suchen(image, list);
        else
            blemishSuche2.Suchen(image, list);
        return 0;
    });
}

// The point searches alone: type 7 searches as any other type.
int ZaleqInterpolationsInterface1::BlemishSucheTyp2(int type, CI2Matrix* image, CBlemishPixel2* list)
{
    // The 0 that replaces 7 lands in the last branch of BlemishSucheTyp, so blemishSuche2 runs;
    // type 5 still reaches blemishSuche4.
    return BlemishSucheTyp(type == 7 ? 0 : type, image, list);
}

// Types 3, 5 and 7 have fixed searches. The remaining types share one path: 9 takes clusterSuche3,
// 11 takes clusterSuche5, and any other value, 10 included, takes clusterSuche4.
int ZaleqInterpolationsInterface1::BlemishSucheTyp3(int type, CI2Matrix* image, CBlemishPixel2* list)
{
    if (!AllThere({image, list}))
        return kNotServed;
    return Block(*this, [&] {
        switch (type) {
        case 3: blemishSuche2.Suchen(image, list); break;
        case 5: blemishSuche4.Suchen(image, list); break;
        case 7: clusterSuche1.Suchen(image, list); break;
        default: {
            BlemishClusterSuche3& search = type == 9 ? *clusterSuche3 : type == 11 ? *clusterSuche5 : *clusterSuche4;
            // The length is set before each of these searches, because the search object is held
            // by the facade and used again from call to call.
            search.SetClusterKrlLen();
            search.Suchen(image, list);
            break;
        }
        }
        return 0;
    });
}

int ZaleqInterpolationsInterface1::BlemishSpaltenSuche(int type, CI2Matrix* image, CBlemishPixel2* list)
{
    if (!AllThere({image, list}))
        return kNotServed;
    // The flag is read before Block is entered, so it tells whether an outer operation was already
    // running when this call came in.
    const bool nested = operationRunning;
    return Block(*this, [&] {
        // A nested run neither resets the tables nor logs its own step; BlemishSuchen, for
        // instance, adds the column step itself after the call.
        if (!nested) {
            collectingTable->Reset();
            stepTable->Reset();
            AddStep(0, "Start", image->rows, image->cols, 0, 0);
        }
        // Only 272 selects spaltenSuche1. The default 273 selects spaltenSuche2, the same object
        // GetMaxSendCountBlemishSuche asks for its count.
        BlemishSpaltenSuche1& search = type == 272 ? *spaltenSuche1 : *spaltenSuche2;
        search.Suchen(image, list);
        if (!nested) {
            AddStep(1, "BlemishSpaltenSuche", image->rows, image->cols, 0, 0);
            AppendTimeTable(type);
        }
        return 0;
    });
}

// The result is a number of progress messages, so null arguments give 0 and not kNotServed. The
// merge counts only when both searches are on: shares of 100 for clusters, 40 for columns and 10
// for the merge give 150, while columns alone give 40.
int ZaleqInterpolationsInterface1::GetMaxSendCountBlemishSuche(int type, CI2Matrix* image, CBlemishPixel2* list)
{
    if (!AllThere({image, list}))
        return 0;
    const int rows = image->rows;
    const int cols = image->cols;
    int count = 0;
    if (clusterSearch) {
        BlemishClusterSuche3& search = type == 9 ? *clusterSuche3 : type == 10 ? *clusterSuche4 : *clusterSuche5;
        count += search.GetMaxSendCount(rows, cols);
    }
    if (columnSearch)
        count += spaltenSuche2->GetMaxSendCount(rows, cols);
    if (clusterSearch && columnSearch)
        count += list->GetMaxSendCount_Add(rows, cols);
    return count;
}

// With both searches on, the columns are searched on a copy of the image corrected for the
// points and clusters just found: the caller's image stays as it was.
int ZaleqInterpolationsInterface1::BlemishSuchen(int type, CI2Matrix* image, CBlemishPixel2* list)
{
    if (!AllThere({image, list}))
        return kNotServed;
    const int rows = image->rows;
    const int cols = image->cols;
    list->rows = rows;
    list->columns = cols;
    list->Reset();
    monitor.ResetCounter();
    int total = GetMaxSendCountBlemishSuche(type, image, list);
    // With both searches switched off the count is 0; the monitor then still gets a maximum of 1.
    if (total < 1)
        total = 1;
    monitor.maxCount = total;
    collectingTable->Reset();
    stepTable->Reset();
    AddStep(0, "Start", rows, cols, 0, 0);
    Nesting nesting(*this);
    return Guarded([&] {
        // Steps are numbered as they happen. With both searches on, clusters are 1, columns 2, the
        // merge 3 and the closing entry 4; with the column search alone, columns are 1 and the
        // closing entry 2.
        int next = 1;
        if (clusterSearch) {
            BlemishSucheTyp3(type, image, list);
            AddStep(next++, "BlemishClusterSuchen", rows, cols, 0, 0);
            AppendTimeTable(type);
        }
        if (columnSearch && clusterSearch) {
            // The column search fills a list of its own, so that its finds can be merged into the
            // caller's list afterwards under the monitor.
            CBlemishPixel2 columns(10000);
            OwnedPlane corrected;
            // The failure leaves as an exception for Guarded to deal with; the local list and
            // plane are released on the way out.
            if (corrected.Create(rows, cols) != 0)
                throw kAllocationFailed;
            CopyWhole(image, &corrected);
            // The full correction, kernel and borders, runs on the copy with the defects found so
            // far. Type 504 includes the cluster correction and smoothing, so that found points
            // and clusters do not disturb the column search. It must therefore follow the cluster
            // search and precede the column search.
            BlemishKorrektur(504, &corrected, list);
            BlemishSpaltenSuche(kColumnSearchDefault, &corrected, &columns);
            AddStep(next++, "BlemishSpaltenSuchen", rows, cols, monitor.pixelRemainder, monitor.count);
            AppendTimeTable(kColumnSearchDefault);
            {
                // The inner block ends the reporting directly after the merge, before the step is
                // logged.
                MergeReported reported(*list, monitor);
                list->AddCBlemishPixel2(&columns);
            }
            AddStep(next++, "AddCBlemishPixel2", rows, cols, monitor.pixelRemainder, monitor.count);
        } else if (columnSearch) {
            // Without a cluster search there is nothing to correct first, so the columns are
            // searched on the caller's image and go straight into the caller's list.
            BlemishSpaltenSuche(kColumnSearchDefault, image, list);
            AddStep(next++, "BlemishSpaltenSuchen", rows, cols, monitor.pixelRemainder, monitor.count);
            AppendTimeTable(kColumnSearchDefault);
        }
        monitor.UpdatePixelCounter(total);
        AddStep(next, "BlemishSuchen", rows, cols, monitor.maxCount, monitor.count);
        return 0;
    });
}

// Each type picks a point correction, the kernel chain adds a dsKorrektur pass, and types that
// leave the switch by break end with cluster correction and smoothing. Type 505, for example, runs
// korrektur003, dsKorrektur000, clusterKorrektur3 and clusterGlaettung2 as a kernel chain; the
// short chain leaves out dsKorrektur000. The passes work in place, so each one sees the result of
// the one before.
void ZaleqInterpolationsInterface1::CorrectionChain(DefectChain chain, int type, CI2Matrix* image,
                                                    CBlemishPixel2* list)
{
    const int maximum = satz1999.ints[0];
    // The correction objects live on between calls, so the limit is set again before each run; a
    // new value in set 1999 takes effect with the next chain. The lambda returns the same object
    // by reference, never a copy.
    const auto limited = [maximum](auto& correction) -> auto& {
        correction.upperLimit = maximum;
        return correction;
    };
    const bool kernel = chain == DefectChain::Kernel;
    switch (type) {
    // Type 503 stops after the point correction in both chains.
    case 503:
        limited(korrektur2).Korrektur(image, list);
        return;
    case 505:
        limited(korrektur003).Korrektur(image, list);
        if (kernel)
            limited(dsKorrektur000).Korrektur(image, list);
        break;
    case 509:
        limited(korrektur007).Korrektur(image, list);
        if (kernel)
            limited(dsKorrektur004).Korrektur(image, list);
        break;
    // Type 504 differs from the default only in the short chain: 504 goes on to the cluster steps,
    // whereas the default returns after korrektur2.
    case 504:
        limited(korrektur2).Korrektur(image, list);
        if (kernel)
            limited(dsKorrektur000).Korrektur(image, list);
        break;
    default:
        limited(korrektur2).Korrektur(image, list);
        if (!kernel)
            return;
        limited(dsKorrektur000).Korrektur(image, list);
        break;
    }
    limited(clusterKorrektur3).Korrektur(image, list);
    clusterGlaettung2.Glaettung(image, list);
}

// Runs the kernel chain on the whole image without touching the step table, so
// BlemishKorrekturMitRand can log it as one step of its own.
int ZaleqInterpolationsInterface1::BlemishKorrekturKern(int type, CI2Matrix* image, CBlemishPixel2* list)
{
    if (!AllThere({image, list}))
        return kNotServed;
    return Block(*this, [&] {
        CorrectionChain(DefectChain::Kernel, type, image, list);
        return 0;
    });
}

// Runs the short chain, which has no dsKorrektur pass and no separate treatment of the borders.
int ZaleqInterpolationsInterface1::BlemishKorrekturTyp(int type, CI2Matrix* image, CBlemishPixel2* list)
{
    if (!AllThere({image, list}))
        return kNotServed;
    return Block(*this, [&] {
        CorrectionChain(DefectChain::Short, type, image, list);
        return 0;
    });
}

// The type is ignored: the result is that of type 503 in CorrectionChain.
int ZaleqInterpolationsInterface1::BlemishKorrekturEinfach(int, CI2Matrix* image, CBlemishPixel2* list)
{
    if (!AllThere({image, list}))
        return kNotServed;
    return Block(*this, [&] {
        korrektur2.upperLimit = satz1999.ints[0];
        korrektur2.Korrektur(image, list);
        return 0;
    });
}

// A border strip with its margin is corrected as an image of its own, and the strip goes back.
// A strip that cannot be made or copied back is 8.
int ZaleqInterpolationsInterface1::BlemishKorrekturRand(int side, int type, CI2Matrix* image, CBlemishPixel2* list)
{
    if (!AllThere({image, list}))
        return kNotServed;
    return Block(*this, [&] {
        CBereich_Offset whole;
        // Bounds are inclusive and columns come before rows: an image of 480 rows and 640 columns
        // gives 0, 0, 639, 479.
        whole.Init2(0, 0, image->cols - 1, image->rows - 1, 1);
        RandBereiche000 borders(*image, whole);
        borders.SetRand(kBorderWidth);
        ZaleqBorderTile tile(borders, side);
        try {
            // A thrown int becomes the return value here and does not reach Block; exceptions of
            // other types pass through.
            tile.AllocateIn(defectStrip);
        } catch (int) {
            return kBorderCopyFailed;
        }
        if (!tile.Fill(*image))
            return kBorderCopyFailed;
        {
            // The origin lives only in this inner block, so set 503 is back to its old values
            // before the strip is copied back, whether or not that copy succeeds.
            CorrectionOrigin origin(*this, tile.Source());
            StartTileRun();
            // The strip gets the same kernel chain and type as the whole image, so that borders
            // and interior are treated alike. The list stays in image coordinates; the shifted
            // origin makes it fit the tile.
            CorrectionChain(DefectChain::Kernel, type, tile.Copy(), list);
        }
        return tile.CopyBackInPlace(*image) ? 0 : kBorderCopyFailed;
    });
}

// The kernel pass comes first, so the strips are cut from an image it has already corrected. It is
// logged as step 1 and the sides follow as 2, 3 and so on, in the order of kTileOrder.
int ZaleqInterpolationsInterface1::BlemishKorrekturMitRand(int type, CI2Matrix* image, CBlemishPixel2* list)
{
    if (!AllThere({image, list}))
        return kNotServed;
    return Block(*this, [&] {
        BlemishKorrekturKern(type, image, list);
        stepTable->AddEintrag(1, "Kernbereich");
        bool failed = false;
        int step = 2;
        for (const TileSideInfo& side : kTileOrder) {
            // The call stands to the left of the || on purpose: with failed first,
            // short-circuiting would skip all remaining sides after one failure.
            failed = BlemishKorrekturRand(side.side, type, image, list) != 0 || failed;
            stepTable->AddEintrag(step++, side.entry);
        }
        return failed ? kBorderCopyFailed : 0;
    });
}

// This is the entry that starts the log: it writes step 0 and BlemishKorrekturMitRand continues at
// 1. A negative type is replaced by the default from set 18001; a type unknown to CorrectionChain
// takes its default branch.
int ZaleqInterpolationsInterface1::BlemishKorrektur(int type, CI2Matrix* image, CBlemishPixel2* list)
{
    if (!AllThere({image, list}))
        return kNotServed;
    stepTable->Reset();
    stepTable->AddEintrag(0, "Start");
    if (type < 0)
        type = satz18001.ints[7];
    Nesting nesting(*this);
    return Guarded([&] { return BlemishKorrekturMitRand(type, image, list); });
}

// The type is ignored. Only the column defects of the list are used, together with first and
// count, and korrektur2 works on the binned image in place.
int ZaleqInterpolationsInterface1::BlemishSpaltenKorrektur(int, int first, int count, CI2Matrix* image,
                                                           CBlemishPixel2* list)
{
    if (!AllThere({image, list}))
        return kNotServed;
    stepTable->Reset();
    stepTable->AddEintrag(0, "Start");
    return Guarded([&] {
        korrektur2.upperLimit = satz1999.ints[0];
        korrektur2.BinningKorrektur(image, &list->columnDefects, first, count);
        stepTable->AddEintrag(1, "Spaltenkorrektur");
        return 0;
    });
}

// The binned image's first column lies first - 1 sensor columns on when set 5001 says so.
int ZaleqInterpolationsInterface1::BlemishSpaltenKorrektur2(int type, int first, int count, CI2Matrix* image,
                                                            CBlemishPixel2* list)
{
    if (!AllThere({image, list}))
        return kNotServed;
    // The offsets must be put back because korrektur2 is a lasting member and the shift is added
    // to it. With first at 9, a second call would otherwise start from 8 and end at 16. The guard
    // lives until the return below has finished, so the correction still sees the shift.
    OffsetsKept kept(korrektur2);
    if (satz5001.ints[5] == 1)
        korrektur2.columnOffset += first - 1;
    return BlemishSpaltenKorrektur(type, first, count, image, list);
}

// Types 803 and 804 differ only in the point correction and share rgbDSKorrektur003. Type 805 uses
// one block correction instead of the pair, and any other type runs the points of 803 followed by
// rgbDSKorrektur000.
int ZaleqInterpolationsInterface1::RGBBlemishKorrektur(int type, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue,
                                                       CBlemishPixel2* list)
{
    if (!AllThere({red, green, blue, list}))
        return kNotServed;
    const int maximum = satz1999.ints[0];
    return Block(*this, [&] {
        switch (type) {
        case 803:
        case 804: {
            RGBBlemishKorrektur000& points = type == 803 ? rgbKorrektur000 : rgbKorrektur001;
            points.upperLimit = maximum;
            points.Korrektur(red, green, blue, list);
            rgbDSKorrektur003.upperLimit = maximum;
            rgbDSKorrektur003.Korrektur(red, green, blue, list);
            break;
        }
        case 805: {
            // This object is built for the one call, so it needs both its limit and set 501 before
            // it runs; no state carries over to the next call.
            RGBBlemishKorrektur002 blocks;
            blocks.upperLimit = maximum;
            blocks.SetParameter(satz501.ints, satz501.doubles);
            blocks.Korrektur(red, green, blue, list);
            break;
        }
        default:
            rgbKorrektur000.upperLimit = maximum;
            rgbKorrektur000.Korrektur(red, green, blue, list);
            rgbDSKorrektur000.upperLimit = maximum;
            rgbDSKorrektur000.Korrektur(red, green, blue, list);
            break;
        }
        return 0;
    });
}

// The block correction runs for every type; 805 adds the cluster correction after it, on planes
// the blocks have already changed. Both get the same value as patternCode.
int ZaleqInterpolationsInterface1::RGBBlemishKorrektur4Shot(int type, int value, CI2Matrix* red, CI2Matrix* green,
                                                            CI2Matrix* blue, CBlemishPixel2* list)
{
    if (!AllThere({red, green, blue, list}))
        return kNotServed;
    const int maximum = satz1999.ints[0];
    return Block(*this, [&] {
        RGBBlemishKorrektur002 blocks;
        blocks.upperLimit = maximum;
        blocks.SetParameter(satz501.ints, satz501.doubles);
        blocks.patternCode = value;
        blocks.Korrektur(red, green, blue, list);
        if (type == 805) {
            RGBBlemishClusterKorrektur000 clusters;
            clusters.upperLimit = maximum;
            clusters.SetParameter(satz501.ints, satz501.doubles);
            clusters.patternCode = value;
            clusters.Korrektur(red, green, blue, list);
        }
        return 0;
    });
}
