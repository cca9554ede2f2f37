/*
 * Finds defective pixels in one image or a series through m_pRawFacade and moves defect lists
 * between caller buffers and text files. A search checks its images, reads an optional input list,
 * runs the facade on wrapped planes, merges the input list into the result and writes it out.
 * Settings sit in the facade's parameter set 1: BlemishSearch and BlemishSearchNLP store them and
 * search under one Hold, while BlemishSearchByMethod runs with whatever the set contains. The
 * nested calls take Hold again, so it has to allow nesting on one thread.
 */
#include "camaccess/api/CodeMaps.h"
#include "camaccess/processing/CBildverarbeitung.h"
#include "camaccess/processing/DefectListCommands.h"
#include "camaccess/processing/ImageRecords.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace vyk::lumbrix {

namespace {

constexpr int kListCapacity = 10000;
constexpr int kSearchSet = 1;

// A one-plane image the searches can wrap.
bool SearchableImage(const LUMX_IMAGE* image)
{
    // The null test must come first, and the size limits are needed because Wrap narrows both
    // sides to int.
    return image && image->Channels == 1 && ValidateImage(*image) == 0 && image->Width <= INT32_MAX &&
           image->Height <= INT32_MAX;
}

CI2Matrix Wrap(const LUMX_IMAGE& image)
{
    CI2Matrix matrix;
    // Rows come from Height and columns from Width; the samples are taken as 16-bit.
    matrix.Init(static_cast<int>(image.Height), static_cast<int>(image.Width), static_cast<std::uint16_t*>(image.Plane));
    return matrix;
}

// Set 1 read with room for its reserved values, changed, and written back.
template <typename Change>
void ChangeSearchSet(ZaleqInterpolationsInterface& facade, Change&& change)
{
    int integerCount = 0;
    int doubleCount = 0;
    facade.GetParameterLen(kSearchSet, &integerCount, &doubleCount);
    // At least 4 integers and 12 doubles, because the changes write up to integers[3] and
    // doubles[10] even if the facade reports a shorter set.
    std::vector<int> integers(static_cast<std::size_t>(std::max(integerCount, 4)));
    std::vector<double> doubles(static_cast<std::size_t>(std::max(doubleCount, 12)));
    facade.GetParameter(kSearchSet, integers.data(), doubles.data());
    change(integers, doubles);
    facade.SetParameter(kSearchSet, integers.data(), doubles.data());
}

// The input list of a search: 0, 41 unreadable, 2 of another image size.
std::int32_t ReadSearchInput(const LumxDefectBuffer* input, const LUMX_IMAGE& image, CBlemishPixel2& known)
{
    // A missing or empty list is no error: known simply stays as it was constructed.
    if (!input || input->Size <= 0) {
        return 0;
    }
    if (ReadDefectList(input, known) != 0) {
        return 41;
    }
    return std::uint32_t(known.rows) == image.Height && std::uint32_t(known.columns) == image.Width ? 0 : 2;
}

// Merges the input list into the found one and writes the result.
std::int32_t DeliverSearch(CBlemishPixel2& found, CBlemishPixel2& known, bool hasInput, LumxDefectBuffer* output,
                           std::int32_t capacity)
{
    if (hasInput) {
        // The merge can fail by throwing an int, which is turned into 36 here before anything is
        // written to the output.
        try {
            found.AddCBlemishPixel2(&known);
        } catch (int) {
            return 36;
        }
    }
    return WriteDefectList(found, output, capacity);
}

}  // namespace

std::int32_t CBildverarbeitung::BlemishTextFile(bool write, const char* name, const char* folder,
                                                LumxDefectBuffer* list, std::int32_t capacity)
{
    auto hold = Hold();
    if (!name || !folder) {
        return 2;
    }
    CBlemishPixel2 map(kListCapacity);
    if (write) {
        if (!list || !list->Words || list->Size == 0) {
            return 41;
        }
        // Size is in bytes and the reader takes 16-bit words, so 400 becomes 200. An empty list
        // was already answered with 41; a negative size counts as a bad argument.
        if (list->Size < 0 || map.ReadFromBuffer(list->Size / 2, list->Words) != 0) {
            return 2;
        }
        return map.Save(name, folder) == 0 ? 0 : 18;
    }
    if (!list) {
        return 2;
    }
    if (map.Load(name, folder) != 0) {
        // A failed load gives the caller an empty list along with 18, so an old size is not
        // mistaken for a result.
        list->Size = 0;
        return 18;
    }
    return WriteDefectList(map, list, capacity);
}

std::int32_t CBildverarbeitung::BlemishListCommand(void* command)
{
    auto hold = Hold();
    if (command) {
        RunListCommand(m_defects, command);
    }
    return 0;
}

std::int32_t CBildverarbeitung::SetSearchParameters(const LumxBlemishParameters& parameters, std::int32_t wordCapacity)
{
    auto hold = Hold();
    if (!m_pRawFacade) {
        return 2;
    }
    // Fields are fetched by byte offset, so the layout of LumxBlemishParameters is fixed: moving a
    // member would break this mapping without a compile error.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&parameters);
    const auto integer = [&](std::size_t offset) {
        std::int32_t v = 0;
        std::memcpy(&v, bytes + offset, sizeof v);
        return v;
    };
    const auto real = [&](std::size_t offset) {
        double v = 0;
        std::memcpy(&v, bytes + offset, sizeof v);
        return v;
    };
    ChangeSearchSet(*m_pRawFacade, [&](std::vector<int>& integers, std::vector<double>& doubles) {
        integers[0] = wordCapacity;
        integers[1] = integer(96);
        integers[2] = integer(28);
        integers[3] = integer(24);
        // Each entry is the source offset for the double at the same index: doubles[0] comes from
        // byte 8, doubles[4] from byte 32. Index 6 is skipped below because SetNlpParameters sets
        // it, so the 0 in that place is not read.
        constexpr std::size_t kDoubles[11] = {8, 16, 48, 56, 32, 40, 0, 80, 88, 64, 72};
        for (std::size_t i = 0; i < 11; ++i) {
            if (i != 6) {
                doubles[i] = real(kDoubles[i]);
            }
        }
    });
    return 0;
}

std::int32_t CBildverarbeitung::SetNlpParameters(double threshold, std::int32_t wordCapacity)
{
    auto hold = Hold();
    if (!m_pRawFacade) {
        return 2;
    }
    // Changes two entries only; whatever SetSearchParameters stored in the others stays in the
    // set.
    ChangeSearchSet(*m_pRawFacade, [&](std::vector<int>& integers, std::vector<double>& doubles) {
        integers[0] = wordCapacity;
        doubles[6] = threshold;
    });
    return 0;
}

std::int32_t CBildverarbeitung::SearchImage(std::int32_t method, const LUMX_IMAGE* image,
                                            const LumxDefectBuffer* input, LumxDefectBuffer* output,
                                            std::int32_t capacity)
{
    auto hold = Hold();
    if (!SearchableImage(image) || !m_pRawFacade) {
        return 2;
    }
    CBlemishPixel2 known(kListCapacity);
    // Read before the search, so an unreadable or mismatched list costs no facade run.
    if (const std::int32_t read = ReadSearchInput(input, *image, known); read != 0) {
        return read;
    }
    CBlemishPixel2 found(kListCapacity);
    CI2Matrix plane = Wrap(*image);
    if (const std::int32_t result = MapProcessingResult(m_pRawFacade->BlemishSuchen(method, &plane, &found));
        result != 0) {
        return result;
    }
    return DeliverSearch(found, known, input && input->Size > 0, output, capacity);
}

std::int32_t CBildverarbeitung::SearchSeries(std::int32_t method, const LUMX_IMAGE* const* images, std::int32_t count,
                                             const LumxDefectBuffer* input, LumxDefectBuffer* output,
                                             std::int32_t capacity)
{
    auto hold = Hold();
    if (!images || count < 3 || !m_pRawFacade) {
        return 2;
    }
    std::set<std::uint32_t> exposures;
    for (std::int32_t i = 0; i < count; ++i) {
        const LUMX_IMAGE* image = images[i];
        // The images must share size and depth and have distinct Ticks: with 10, 20, 20 the third
        // is refused. SearchableImage tests for null first, so images[0] has been checked before
        // its fields are compared.
        if (!SearchableImage(image) || image->Width != images[0]->Width || image->Height != images[0]->Height ||
            image->BitsPerSample != images[0]->BitsPerSample || !exposures.insert(image->Ticks).second) {
            return 2;
        }
    }
    CBlemishPixel2 known(kListCapacity);
    if (const std::int32_t read = ReadSearchInput(input, *images[0], known); read != 0) {
        return read;
    }
    std::vector<CI2Matrix> planes;
    std::vector<CI2Matrix*> pointers;
    std::vector<int> ticks;
    planes.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        planes.push_back(Wrap(*images[i]));
        ticks.push_back(static_cast<int>(images[i]->Ticks));
    }
    // Addresses are taken only once planes is complete, since a vector that grows may move its
    // elements.
    for (CI2Matrix& plane : planes) {
        pointers.push_back(&plane);
    }
    CBlemishPixel2 found(kListCapacity);
    // The series search answers 1 when it succeeded.
    const int answer = m_pRawFacade->BlinkerSucheMehrfach(method, count, pointers.data(), ticks.data(), &found);
    if (const std::int32_t result = answer == 1 ? 0 : MapProcessingResult(answer); result != 0) {
        return result;
    }
    return DeliverSearch(found, known, input && input->Size > 0, output, capacity);
}

// Methods 1 to 201 search the first image alone and ignore the others; 202 to 250 take the whole
// series, which needs at least three images.
std::int32_t CBildverarbeitung::BlemishSearchByMethod(std::int32_t method, const LUMX_IMAGE* const* images,
                                                      std::int32_t count, const LumxDefectBuffer* input,
                                                      LumxDefectBuffer* output, std::int32_t capacity)
{
    if (method <= 0 || method > 250 || !images || count < 1) {
        return 2;
    }
    if (method >= 202) {
        return SearchSeries(method, images, count, input, output, capacity);
    }
    return SearchImage(method, images[0], input, output, capacity);
}

std::int32_t CBildverarbeitung::BlemishSearch(const LUMX_IMAGE* image, const LumxBlemishParameters& parameters,
                                              const LumxDefectBuffer* input, LumxDefectBuffer* output,
                                              std::int32_t capacity)
{
    auto hold = Hold();
    // The capacity is halved because the parameter set counts words: 4000 becomes 2000.
    if (const std::int32_t set = SetSearchParameters(parameters, capacity / 2); set != 0) {
        return set;
    }
    // The Method field only selects between two facade methods: 11 for a nonzero value, 5 for 0.
    return SearchImage(parameters.Method != 0 ? 11 : 5, image, input, output, capacity);
}

std::int32_t CBildverarbeitung::BlemishSearchNLP(const LUMX_IMAGE* const* images, std::int32_t count, double threshold,
                                                 const LumxDefectBuffer* input, LumxDefectBuffer* output,
                                                 std::int32_t capacity)
{
    auto hold = Hold();
    // The threshold is stored before the images are checked, so it stays changed even when the
    // search is then refused.
    if (const std::int32_t set = SetNlpParameters(threshold, capacity / 2); set != 0) {
        return set;
    }
    return SearchSeries(202, images, count, input, output, capacity);
}

}  // namespace vyk::lumbrix
