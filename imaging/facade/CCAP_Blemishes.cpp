/*
 * Searches and corrects pixel defects in 16-bit images by way of the facade. The correction and
 * flicker calls set up image_ or planes_ for the caller's buffers, write sets 251 and 501 and then
 * run the facade. Corrections take their pixels from defects_, which ReadFromBuffer or the marker
 * extraction fills, while the repeated search works with a list of its own. Flicker scans and
 * hot-spot marking use markers_ and hotSpots_, which outlast the call, so SetBlinkerBuffer or
 * SetHotSpotMBuffer comes before them.
 */
#include "imaging/facade/CCAP_Blemishes.h"

#include <algorithm>

#include "imaging/defects/SpaBlemish.h"
#include "imaging/facade/CCAP_ParameterSet.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

namespace {

constexpr int kSearchSet = 251;
constexpr int kCorrectionSet = 501;
constexpr int kSearchCode = 259;
constexpr int kCorrectionCode = 509;

// The public methods take width before height, Init takes rows first; the swap is made here for
// all 16-bit views.
void view(CI2Matrix& matrix, int w, int h, unsigned short* buffer) { matrix.Init(h, w, buffer); }

}  // namespace

CCAP_Blemishes::CCAP_Blemishes(ZaleqInterpolationsInterface* facade) : CCAP_Interface(facade) {}

// CopyFrom leaves out the base class and defects_, so both are initialised here, and operator=
// assigns them itself. A new member needs a line in CopyFrom, or a copy keeps that member's
// default.
CCAP_Blemishes::CCAP_Blemishes(const CCAP_Blemishes& other) : CCAP_Interface(other), defects_(other.defects_)
{
    CopyFrom(other);
}

CCAP_Blemishes& CCAP_Blemishes::operator=(const CCAP_Blemishes& other)
{
    if (this != &other) {
        CCAP_Interface::operator=(other);
        defects_ = other.defects_;
        CopyFrom(other);
    }
    return *this;
}

// The hot-spot view points at the caller's buffer and never owns it, so it is copied field by field.
void CCAP_Blemishes::CopyFrom(const CCAP_Blemishes& other)
{
    image_ = other.image_;
    std::copy(std::begin(other.planes_), std::end(other.planes_), std::begin(planes_));
    hotSpots_.rows = other.hotSpots_.rows;
    hotSpots_.cols = other.hotSpots_.cols;
    // Both objects now refer to the same hot-spot buffer, so marks made through one are seen by
    // the other, and the buffer has to outlive both.
    hotSpots_.data = other.hotSpots_.data;
    markers_ = other.markers_;
    std::copy(std::begin(other.search251_), std::end(other.search251_), std::begin(search251_));
    defectLimit_ = other.defectLimit_;
    passLimit_ = other.passLimit_;
    defectsFound_ = other.defectsFound_;
    escalation_ = other.escalation_;
    hotSpotCode_ = other.hotSpotCode_;
    std::copy(std::begin(other.extraction_), std::end(other.extraction_), std::begin(extraction_));
    std::copy(std::begin(other.search251Tail_), std::end(other.search251Tail_), std::begin(search251Tail_));
    std::copy(std::begin(other.correction501_), std::end(other.correction501_), std::begin(correction501_));
}

CCAP_Blemishes::~CCAP_Blemishes() = default;

int CCAP_Blemishes::UpdateParameterFromInterface()
{
    CCAP_Interface::UpdateParameterFromInterface();
    if (facade_ == nullptr)
        return -1;
    gravimund::CCAP_ParameterSet search(*facade_, kSearchSet, 21, 0);
    // Integers 15 to 17 lie between the two mirrored runs and are not kept in this class.
    std::copy_n(search.ints.begin() + 9, 6, search251_);
    std::copy_n(search.ints.begin() + 18, 3, search251Tail_);
    gravimund::CCAP_ParameterSet correction(*facade_, kCorrectionSet, 2, 0);
    std::copy_n(correction.ints.begin(), 2, correction501_);
    return 0;
}

int CCAP_Blemishes::UpdateParameterToInterface()
{
    if (facade_ == nullptr)
        return -1;
    {
        gravimund::CCAP_ParameterSet general(*facade_, 1999, 3, 4);
        UpdateParameterFromVektoren(general.IntCount(), general.DoubleCount(), general.ints.data(),
                                    general.doubles.data());
    }
    // All 21 integers are loaded first, so that 0 to 8 and 15 to 17 go back as the facade had them
    // when the whole set is written.
    gravimund::CCAP_ParameterSet search(*facade_, kSearchSet, 21, 0);
    std::copy_n(search251_, 6, search.ints.begin() + 9);
    std::copy_n(search251Tail_, 3, search.ints.begin() + 18);
    search.Write();
    gravimund::CCAP_ParameterSet correction(*facade_, kCorrectionSet, 2, 0);
    std::copy_n(correction501_, 2, correction.ints.begin());
    correction.Write();
    return 0;
}

int CCAP_Blemishes::ReadFromBuffer(int words, unsigned short* buffer) { return defects_.ReadFromBuffer(words, buffer); }

int CCAP_Blemishes::WriteToBuffer(int capacity, unsigned short* buffer)
{
    return defects_.WriteToBuffer(capacity, buffer);
}

int CCAP_Blemishes::ParameterConversion(int w, int h, unsigned short* image)
{
    view(image_, w, h, image);
    return 0;
}

int CCAP_Blemishes::ParameterConversion(int w, int h, unsigned short* image, unsigned short* second)
{
    view(image_, w, h, image);
    // The second image borrows planes_[0], so a two-image call replaces the first plane of an
    // earlier three-plane call.
    view(planes_[0], w, h, second);
    return 0;
}

int CCAP_Blemishes::ParameterConversion(int w, int h, unsigned short* first, unsigned short* second,
                                        unsigned short* third)
{
    view(planes_[0], w, h, first);
    view(planes_[1], w, h, second);
    view(planes_[2], w, h, third);
    return 0;
}

int CCAP_Blemishes::BlemishCorrect(int w, int h, unsigned short* image)
{
    ParameterConversion(w, h, image);
    UpdateParameterToInterface();
    return facade_->BlemishKorrektur(kCorrectionCode, &image_, &defects_);
}

int CCAP_Blemishes::BlemishCorrectColumn(int w, int h, int first, int count, unsigned short* image)
{
    ParameterConversion(w, h, image);
    UpdateParameterToInterface();
    return facade_->BlemishSpaltenKorrektur(kCorrectionCode, first, count, &image_, &defects_);
}

int CCAP_Blemishes::BlemishCorrectColumn2(int w, int h, int first, int count, unsigned short* image)
{
    ParameterConversion(w, h, image);
    UpdateParameterToInterface();
    // The column list is built afresh from defects_ for each call and dropped on return, so a
    // changed defect list takes effect at the next call.
    CBlemishPixel2 columns(10000);
    SetSpaBlemish2(&defects_, &columns);
    return facade_->BlemishSpaltenKorrektur2(kCorrectionCode, first, count, &image_, &columns);
}

int CCAP_Blemishes::BlemishCorrect(int w, int h, unsigned short* first, unsigned short* second, unsigned short* third)
{
    ParameterConversion(w, h, first, second, third);
    UpdateParameterToInterface();
    return facade_->RGBBlemishKorrektur(804, &planes_[0], &planes_[1], &planes_[2], &defects_);
}

int CCAP_Blemishes::BlemishCorrect4Shot(int w, int h, int value, unsigned short* first, unsigned short* second,
                                        unsigned short* third)
{
    ParameterConversion(w, h, first, second, third);
    UpdateParameterToInterface();
    return facade_->RGBBlemishKorrektur4Shot(805, value, &planes_[0], &planes_[1], &planes_[2], &defects_);
}

int CCAP_Blemishes::SearchAndCorrectPass(CBereich* region, CBlemishPixel2& list, int& n)
{
    // Emptied for each pass, so that n counts this pass alone and not the pixels found by earlier
    // ones.
    list.Reset();
    // The facade's names run against the arguments: BlinkerSuche takes the region,
    // BlinkerSucheBereich works without one.
    if (region != nullptr)
        facade_->BlinkerSuche(kSearchCode, region, &image_, &list);
    else
        facade_->BlinkerSucheBereich(kSearchCode, &image_, &list);
    // Only the correction's result is returned; the search reports through the list.
    const int result = facade_->BlemishKorrektur(kCorrectionCode, &image_, &list);
    n = list.pointCount;
    return result;
}

int CCAP_Blemishes::SearchAndCorrectRepeated(CBereich* region)
{
    // A local list keeps the search apart from defects_, so the defects loaded by the caller stay
    // as they are.
    CBlemishPixel2 found(10000);
    const bool counted = region == nullptr;
    // The count restarts for each whole-image call; a call with a region leaves the last
    // whole-image count standing.
    if (counted)
        defectsFound_ = 0;
    for (int passes = 1;; ++passes) {
        int n = 0;
        // Each pass searches the image as the pass before it has corrected it, which is why the
        // count can fall from pass to pass.
        const int result = SearchAndCorrectPass(region, found, n);
        if (counted)
            defectsFound_ += n;
        // With a limit of 10, passes that find 40, 25, 12 and 8 end after the fourth, and a
        // whole-image call then has defectsFound_ at 85.
        if (n <= defectLimit_)
            return result;
        // Tested after the pass, so at least one ordinary pass runs even for a limit of 0. With
        // the default 5, the raised pass is the sixth.
        if (passes >= passLimit_)
            break;
    }
    // The raised threshold stays in the facade until this step writes its own values again.
    gravimund::CCAP_ParameterSet search(*facade_, kSearchSet, 21, 0);
    // Integer 9 is the one mirrored by search251_[0]; with the defaults it becomes 5 * 256 = 1280.
    // The member keeps 256, so the next UpdateParameterToInterface writes that back.
    search.ints[9] = escalation_ * search251_[0];
    search.Write();
    // This count is dropped: the last pass does not add to defectsFound_, and its result is
    // returned however many defects it finds.
    int n = 0;
    return SearchAndCorrectPass(region, found, n);
}

int CCAP_Blemishes::BlinkerSearchAndCorrect(int w, int h, unsigned short* image)
{
    ParameterConversion(w, h, image);
    UpdateParameterToInterface();
    return SearchAndCorrectRepeated(nullptr);
}

int CCAP_Blemishes::BlinkerSearchAndCorrect(int w, int h, unsigned short* image, CBereich* region)
{
    ParameterConversion(w, h, image);
    UpdateParameterToInterface();
    // A null region is treated like the overload without one, including the count in
    // defectsFound_.
    return SearchAndCorrectRepeated(region);
}

int CCAP_Blemishes::ScanBlinkerSearch(int w, int h, unsigned short* image)
{
    ParameterConversion(w, h, image);
    UpdateParameterToInterface();
    // The findings go to markers_ and no correction follows; BlinkerBufferCorrect4Shot is the call
    // that later turns the markers into defects.
    return facade_->ScanBlinkerSucheBereich(kSearchCode, &image_, &markers_);
}

int CCAP_Blemishes::ScanBlinkerSearch(int w, int h, unsigned short* image, CBereich* region)
{
    ParameterConversion(w, h, image);
    UpdateParameterToInterface();
    return facade_->ScanBlinkerSuche(kSearchCode, region, &image_, &markers_);
}

int CCAP_Blemishes::BlinkerSearch4Shot(int w, int h, unsigned short* first, unsigned short* second,
                                       unsigned short* third)
{
    ParameterConversion(w, h, first, second, third);
    UpdateParameterToInterface();
    // The marker matrix goes over as an integer holding its address, so the argument has to be the
    // member itself and not a temporary copy.
    return facade_->BlinkerSuche4ShotBereich(252, &planes_[0], &planes_[1], &planes_[2],
                                             reinterpret_cast<intptr_t>(&markers_));
}

int CCAP_Blemishes::SetBlinkerBuffer(int w, int h, unsigned short* buffer)
{
    view(markers_, w, h, buffer);
    return 0;
}

int CCAP_Blemishes::InitBlinkerBuffer()
{
    // Without a marker buffer nothing is cleared and the result is still 0. The factors are
    // widened before the multiplication, so a large buffer does not overflow int.
    if (markers_.data != nullptr)
        std::fill_n(markers_.data, static_cast<std::size_t>(markers_.rows) * static_cast<std::size_t>(markers_.cols), 0);
    return 0;
}

int CCAP_Blemishes::BlinkerBufferCorrect4Shot(int w, int h, int value, unsigned short* first, unsigned short* second,
                                              unsigned short* third)
{
    ParameterConversion(w, h, first, second, third);
    UpdateParameterToInterface();
    // The extraction has to come before the correction, because it carries the markers over into
    // defects_, which the correction reads.
    facade_->ExtractBlinkerPixel(extraction_[0], &markers_, &defects_, extraction_[1], extraction_[2]);
    return facade_->RGBBlemishKorrektur4Shot(805, value, &planes_[0], &planes_[1], &planes_[2], &defects_);
}

int CCAP_Blemishes::SetHotSpotMBuffer(int w, int h, unsigned int* buffer)
{
    hotSpots_.rows = h;
    hotSpots_.cols = w;
    // The caller's unsigned words are viewed as signed ones of the same width; nothing is copied,
    // so marks land directly in the caller's buffer.
    hotSpots_.data = reinterpret_cast<int32_t*>(buffer);
    return 0;
}

int CCAP_Blemishes::HotSpotMark(int w, int h, unsigned short* image)
{
    ParameterConversion(w, h, image);
    // The qualified call bypasses this class's override, so its writes of sets 251 and 501 are
    // left out for hot spots.
    CCAP_Interface::UpdateParameterToInterface();
    return facade_->RauschBlinkerMarkieren2(hotSpotCode_, &image_, &hotSpots_);
}

int CCAP_Blemishes::HotSpotMark(int w, int h, unsigned short* image, unsigned short* second)
{
    ParameterConversion(w, h, image, second);
    CCAP_Interface::UpdateParameterToInterface();
    return facade_->RauschBlinkerMarkieren(hotSpotCode_, &image_, &planes_[0], &hotSpots_);
}

int CCAP_Blemishes::HotSpotCorrect(int w, int h, unsigned short* image)
{
    ParameterConversion(w, h, image);
    // Writes no parameters and relies on hotSpots_ as SetHotSpotMBuffer and a preceding
    // HotSpotMark left it.
    return facade_->RauschBlinkerKorrigieren(522, &image_, &hotSpots_);
}
