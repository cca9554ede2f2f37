/*
 * Filters a region of a 16-bit image with a kernel that takes a spatial weight table and a
 * grey-difference weight table. SetParameter builds both tables, and Ready checks them and records
 * the region before each run. WorkCI filters the plane as a whole with neighbours one pixel apart.
 * WorkBM and WorkBM_DirectLong treat it as a mosaic whose like pixels lie two apart: the first
 * copies each of the four sites to a plane of its own, the second steps over the mosaic directly
 * and copies only strips near the image edge.
 */
#include "imaging/filters/CNoisefilterSUSAN.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <new>

#include "imaging/base/CBereich.h"
#include "imaging/filters/EdgeIndex.h"
#include "imaging/filters/SusanKernel.h"

namespace {

double SigmaOfRadius(int radius)
{
    switch (radius) {
    case 1:
        return 0.67;
    case 2:
        return 1.32;
    case 3:
        return 1.99;
    case 4:
        return 2.65;
    default:
        // Radius 5 gives 4 / 1.5, about 2.67. Radii of 0 or less land here too, but
        // GenerateMaskLUT refuses them before sigma is used.
        return (radius - 1) / 1.5;
    }
}

// Column (bit 0) and row (bit 1) parity of site 1-4.
int SiteRowParity(int position)
{
    // Sites 1 to 4 map to (row, column) parities (0,0), (0,1), (1,0) and (1,1), counted from the
    // region's first pixel and not from the image's.
    return (position - 1) >> 1;
}

int SiteColParity(int position)
{
    return (position - 1) & 1;
}

}  // namespace

CNoisefilterSUSAN::CNoisefilterSUSAN()
{
    SetParameter(maxGrey_, value_, threshold_, radius_);
}

CNoisefilterSUSAN::CNoisefilterSUSAN(const CNoisefilterSUSAN& other) : form_(other.form_)
{
    // The tables are rebuilt from the copied settings; work planes, strips and region belong to a
    // run and are not taken over.
    SetParameter(other.maxGrey_, other.value_, other.threshold_, other.radius_);
}

CNoisefilterSUSAN& CNoisefilterSUSAN::operator=(const CNoisefilterSUSAN& other)
{
    if (this != &other) {
        form_ = other.form_;
        SetParameter(other.maxGrey_, other.value_, other.threshold_, other.radius_);
    }
    return *this;
}

CNoisefilterSUSAN::~CNoisefilterSUSAN()
{
    FreeWorkPlanes();
    inputWork_.Clear();
}

// Stores the settings, then rebuilds both tables. The result is the number of tables that could
// not be built, 0 to 2; the settings hold the new values even then, which is why Ready compares
// the tables with them.
int CNoisefilterSUSAN::SetParameter(int maxGrey, int value, double threshold, int radius)
{
    const int previous = maxGrey_;
    maxGrey_ = maxGrey;
    value_ = value;
    threshold_ = threshold;
    radius_ = radius;
    // Must precede GenerateMaskLUT, which reads sigma_.
    sigma_ = SigmaOfRadius(radius);
    return GenerateGrayValueLUT(previous) + GenerateMaskLUT();
}

int CNoisefilterSUSAN::GetParameter(int* maxGrey, int* value, double* threshold, int* radius)
{
    if (maxGrey != nullptr) {
        *maxGrey = maxGrey_;
    }
    if (value != nullptr) {
        *value = value_;
    }
    if (threshold != nullptr) {
        *threshold = threshold_;
    }
    if (radius != nullptr) {
        *radius = radius_;
    }
    return 0;
}

int CNoisefilterSUSAN::GenerateGrayValueLUT(int /*previousMaxGrey*/)
{
    if (maxGrey_ <= 0) {
        return 1;
    }
    try {
        std::vector<float> table(2 * static_cast<size_t>(maxGrey_) + 1);
        for (int d = -maxGrey_; d <= maxGrey_; ++d) {
            const double q = d / threshold_;
            // Entry d + maxGrey_ holds the weight of grey difference d: 1 for equal greys, and
            // about 0.37 where the difference equals the threshold.
            table[static_cast<size_t>(d + maxGrey_)] = static_cast<float>(std::exp(-(q * q)));
        }
        // Swapping only after the table is complete keeps the previous one intact if the
        // allocation throws.
        brightness_.swap(table);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

int CNoisefilterSUSAN::GenerateMaskLUT()
{
    if (radius_ <= 0) {
        return 1;
    }
    const int side = 2 * radius_ + 1;
    try {
        std::vector<float> sub(static_cast<size_t>(side) * side);
        std::vector<float> plane(sub.size());
        const double s2 = sigma_ * sigma_;
        size_t k = 0;
        for (int dy = -radius_; dy <= radius_; ++dy) {
            for (int dx = -radius_; dx <= radius_; ++dx, ++k) {
                const double d2 = dx * dx + dy * dy;
                // One step in a site plane is two mosaic pixels, so the squared distance counts
                // fourfold. For radius 2 (sigma 1.32) a direct neighbour weighs about 0.10 here
                // and 0.56 in the full plane.
                sub[k] = static_cast<float>(std::exp(-4.0 * d2 / s2));
                plane[k] = static_cast<float>(std::exp(-d2 / s2));
            }
        }
        // The side is odd, so size / 2 is the centre entry (9 / 2 = 4 for radius 1). Zero instead
        // of exp(0) = 1 gives the filtered pixel no spatial weight of its own.
        sub[sub.size() / 2] = 0.0f;
        plane[plane.size() / 2] = 0.0f;
        subSpatial_.swap(sub);
        planeSpatial_.swap(plane);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    // Recorded only once both tables are in place: after a failed rebuild for a new radius the two
    // radii differ and Ready refuses to run.
    tableRadius_ = radius_;
    return 0;
}

// Besides checking, this stores the region and its size, which EnlargeInput, MakeSUSANInputOutput
// and GeneratePartImages read, so it has to succeed before them. The last row and column are
// inclusive, and the output must have exactly the region's size.
bool CNoisefilterSUSAN::Ready(CBereich_Offset* region, const CI2Matrix* in, const CI2Matrix* out,
                              const std::vector<float>& spatial)
{
    if (maxGrey_ <= 0 || brightness_.size() != 2 * static_cast<size_t>(maxGrey_) + 1 || radius_ <= 0 ||
        radius_ != tableRadius_ || spatial.empty()) {
        return false;
    }
    if (region == nullptr || in == nullptr || out == nullptr || in->data == nullptr || out->data == nullptr ||
        in->rows <= 0 || in->cols <= 0) {
        return false;
    }
    regionRows_ = region->lastRow - region->firstRow + 1;
    regionCols_ = region->lastCol - region->firstCol + 1;
    region_ = region;
    return regionRows_ > 0 && regionCols_ > 0 && out->rows == regionRows_ && out->cols == regionCols_;
}

// The centre pointer addresses the first pixel to filter, not the corner of its window. Callers
// provide radius_ · step pixels of context on every side, and strides count pixels, not bytes. The
// brightness pointer is moved to the table's middle so that a signed difference from −maxGrey_ to
// maxGrey_ can index it.
void CNoisefilterSUSAN::RunKernel(const uint16_t* centre, int inputStride, uint16_t* output, int outputStride,
                                  int rows, int cols, int step, const float* spatial) const
{
    const gravimund::susan::Window w{.centre = centre,
                                     .inputStride = inputStride,
                                     .output = output,
                                     .outputStride = outputStride,
                                     .rows = rows,
                                     .cols = cols,
                                     .radius = radius_,
                                     .step = step,
                                     .spatial = spatial,
                                     .brightness = brightness_.data() + maxGrey_,
                                     .maxGrey = maxGrey_};
    gravimund::susan::ChooseKernel(form_)(w);
}

int CNoisefilterSUSAN::Work(float* spatial)
{
    const int stride = inputWork_.cols;
    // Skips the margin of radius_ rows and columns: with radius 2 and a stride of 104 the first
    // centre is at 2 · 104 + 2 = 210.
    RunKernel(inputWork_.data + radius_ * stride + radius_, stride, outputWork_.data, outputWork_.cols,
              outputWork_.rows, outputWork_.cols, 1, spatial);
    return 0;
}

void CNoisefilterSUSAN::FreeWorkPlanes()
{
    // The output plane may merely wrap the caller's pixels, as in WorkCI, so it is cleared only
    // when MakeSUSANInputOutput created it.
    if (outputOwned_) {
        outputWork_.Clear();
    }
    outputWork_ = CI2Matrix();
    outputOwned_ = false;
}

int CNoisefilterSUSAN::EnlargeInput(CI2Matrix* in)
{
    const int rows = regionRows_ + 2 * radius_;
    const int cols = regionCols_ + 2 * radius_;
    inputWork_.Clear();
    if (inputWork_.Create(rows, cols) != 0) {
        return 1;
    }
    for (int y = 0; y < rows; ++y) {
        // The margin asks for coordinates outside the region, and outside the image at its edges:
        // with firstRow 0 and radius 2, y = 0 asks for row −2, which Symmetric has to map to an
        // input row.
        const int sy = gravimund::edge::Symmetric(region_->firstRow - radius_ + y, in->rows);
        const uint16_t* source = in->data + static_cast<std::ptrdiff_t>(sy) * in->cols;
        uint16_t* target = inputWork_.data + static_cast<std::ptrdiff_t>(y) * cols;
        for (int x = 0; x < cols; ++x) {
            target[x] = source[gravimund::edge::Symmetric(region_->firstCol - radius_ + x, in->cols)];
        }
    }
    return 0;
}

// The input is copied with its margin before the kernel writes anything, so results are never read
// back as input. That copy stays in inputWork_ after the call.
int CNoisefilterSUSAN::WorkCI(CBereich_Offset* region, CI2Matrix* in, CI2Matrix* out)
{
    if (!Ready(region, in, out, planeSpatial_) || EnlargeInput(in) != 0) {
        return 1;
    }
    FreeWorkPlanes();
    outputWork_.Init(out->rows, out->cols, out->data);
    Work(planeSpatial_.data());
    // Reset without Clear, because the pixels belong to the caller's output; no pointer to them is
    // kept.
    outputWork_ = CI2Matrix();
    return 0;
}

int CNoisefilterSUSAN::MakeSUSANInputOutput(int position, CI2Matrix* in, CI2Matrix* out)
{
    const int py = SiteRowParity(position);
    const int px = SiteColParity(position);
    // Rounds up for parity 0 and down for parity 1: five output rows split into 3 and 2.
    const int siteRows = (out->rows + 1 - py) / 2;
    const int siteCols = (out->cols + 1 - px) / 2;
    inputWork_.Clear();
    FreeWorkPlanes();
    if (inputWork_.Create(siteRows + 2 * radius_, siteCols + 2 * radius_) != 0 ||
        outputWork_.Create(siteRows, siteCols) != 0) {
        // Both planes are cleared directly because outputOwned_ is still false here, so
        // FreeWorkPlanes would not release a created output.
        inputWork_.Clear();
        outputWork_.Clear();
        return 1;
    }
    outputOwned_ = true;
    const int firstRow = region_->firstRow + py;
    const int firstCol = region_->firstCol + px;
    for (int y = 0; y < inputWork_.rows; ++y) {
        // Plane row y stands for mosaic row firstRow + 2 · (y − radius_): with radius 2 and
        // firstRow 0, plane row 2 is mosaic row 0 and plane row 0 asks for row −4, left to
        // SameParity to bring into the image.
        const int sy = gravimund::edge::SameParity(firstRow + 2 * (y - radius_), in->rows);
        const uint16_t* source = in->data + static_cast<std::ptrdiff_t>(sy) * in->cols;
        uint16_t* target = inputWork_.data + static_cast<std::ptrdiff_t>(y) * inputWork_.cols;
        for (int x = 0; x < inputWork_.cols; ++x) {
            target[x] = source[gravimund::edge::SameParity(firstCol + 2 * (x - radius_), in->cols)];
        }
    }
    return 0;
}

int CNoisefilterSUSAN::GetSUSANResult(int position, CI2Matrix* out)
{
    const int py = SiteRowParity(position);
    const int px = SiteColParity(position);
    for (int y = 0; y < outputWork_.rows; ++y) {
        const uint16_t* source = outputWork_.data + static_cast<std::ptrdiff_t>(y) * outputWork_.cols;
        // The reverse of the gathering step: for site 4, plane pixel (0, 1) returns to output
        // pixel (1, 3). The four sites together fill each output pixel once.
        uint16_t* target = out->data + static_cast<std::ptrdiff_t>(2 * y + py) * out->cols + px;
        for (int x = 0; x < outputWork_.cols; ++x) {
            target[2 * x] = source[x];
        }
    }
    FreeWorkPlanes();
    inputWork_.Clear();
    return 0;
}

int CNoisefilterSUSAN::EachSite(CI2Matrix* in, CI2Matrix* out, const std::function<void(int position)>& kernel)
{
    for (int position = 1; position <= 4; ++position) {
        // An output of a single row or column has no pixels of odd parity there, so those sites
        // are skipped instead of creating empty planes.
        if ((out->rows + 1 - SiteRowParity(position)) / 2 == 0 || (out->cols + 1 - SiteColParity(position)) / 2 == 0) {
            continue;
        }
        if (MakeSUSANInputOutput(position, in, out) != 0) {
            // Sites finished before a failed allocation have already been written to the output.
            return 1;
        }
        kernel(position);
        GetSUSANResult(position, out);
    }
    return 0;
}

int CNoisefilterSUSAN::WorkBM(CBereich_Offset* region, CI2Matrix* in, CI2Matrix* out)
{
    if (!Ready(region, in, out, subSpatial_)) {
        return 1;
    }
    return EachSite(in, out, [this](int) { Work(subSpatial_.data()); });
}

void CNoisefilterSUSAN::FreeStrips()
{
    for (std::vector<uint16_t>& strip : strips_) {
        // Swapping with an empty vector gives the memory back, which clear() would not do. The
        // part descriptors may point into the strips, so they are reset along with them.
        std::vector<uint16_t>().swap(strip);
    }
    for (int i = 0; i < 5; ++i) {
        sources_[i] = PartImage();
        destinations_[i] = PartImage();
    }
}

// Splits the region into an interior, whose context lies wholly within the image, and up to four
// edge strips copied with theirs. Expects FreeStrips to have run, since skipped strips leave their
// descriptors as they are.
int CNoisefilterSUSAN::GeneratePartImages()
{
    const CI2Matrix& in = *directInput_;
    const int reach = 2 * radius_;
    const int lastRow = region_->lastRow;
    const int lastCol = region_->lastCol;
    // Shortfalls, limited so that the strips never overlap or leave the output.
    const int top = std::min(regionRows_, std::max(0, reach - region_->firstRow));
    // For a region covering all 100 rows with radius 2, reach is 4, so top and bottom take 4 rows
    // each and 92 remain. With only 6 rows top takes 4, bottom the other 2, and no interior is
    // left.
    const int bottom = std::min(regionRows_ - top, std::max(0, lastRow + reach - (in.rows - 1)));
    const int left = std::min(regionCols_, std::max(0, reach - region_->firstCol));
    const int right = std::min(regionCols_ - left, std::max(0, lastCol + reach - (in.cols - 1)));
    const int middleRows = regionRows_ - top - bottom;

    uint16_t* out = directOutput_->data;
    const int outCols = regionCols_;
    auto part = [&](uint16_t* data, int width, int height, int rowGap) {
        PartImage p;
        p.data = data;
        p.width = width;
        p.height = height;
        p.rowGap = rowGap;
        return p;
    };
    // Interior: straight on the mosaic.
    const int innerCols = regionCols_ - left - right;
    if (middleRows > 0 && innerCols > 0) {
        // The row gap is the distance from the end of one part row to the start of the next, so
        // width plus gap gives the stride.
        sources_[0] = part(in.data + static_cast<std::ptrdiff_t>(region_->firstRow + top) * in.cols + region_->firstCol + left,
                           innerCols, middleRows, in.cols - innerCols);
        destinations_[0] = part(out + static_cast<std::ptrdiff_t>(top) * outCols + left, innerCols, middleRows,
                                outCols - innerCols);
    } else {
        sources_[0] = PartImage();
        destinations_[0] = PartImage();
    }
    // Strips: top, left, right, bottom, each copied with its context.
    struct Strip {
        int row, col, height, width;
    };
    // Top and bottom span the full width while left and right cover only the middle rows, so the
    // corners are filtered once.
    const Strip strips[4] = {{0, 0, top, regionCols_},
                             {top, 0, middleRows, left},
                             {top, regionCols_ - right, middleRows, right},
                             {regionRows_ - bottom, 0, bottom, regionCols_}};
    for (int i = 0; i < 4; ++i) {
        const Strip& s = strips[i];
        if (s.height <= 0 || s.width <= 0) {
            continue;
        }
        const int bufCols = s.width + 2 * reach;
        const int bufRows = s.height + 2 * reach;
        try {
            strips_[i].resize(static_cast<size_t>(bufCols) * bufRows);
        } catch (const std::bad_alloc&) {
            return 1;
        }
        uint16_t* buffer = strips_[i].data();
        for (int y = 0; y < bufRows; ++y) {
            const int sy = gravimund::edge::SameParity(region_->firstRow + s.row - reach + y, in.rows);
            const uint16_t* source = in.data + static_cast<std::ptrdiff_t>(sy) * in.cols;
            for (int x = 0; x < bufCols; ++x) {
                buffer[static_cast<std::ptrdiff_t>(y) * bufCols + x] =
                    source[gravimund::edge::SameParity(region_->firstCol + s.col - reach + x, in.cols)];
            }
        }
        // Radius 2 and a strip 100 wide give rows of 108 pixels, the first centre at 4 · 108 + 4 =
        // 436 and a gap of 8. The pointer stays valid until FreeStrips, as the vector is not
        // resized again.
        sources_[i + 1] = part(buffer + static_cast<std::ptrdiff_t>(reach) * bufCols + reach, s.width, s.height, 2 * reach);
        destinations_[i + 1] = part(out + static_cast<std::ptrdiff_t>(s.row) * outCols + s.col, s.width, s.height,
                                    outCols - s.width);
    }
    return 0;
}

int CNoisefilterSUSAN::Work_Direct(PartImage source, PartImage destination)
{
    // A part without data counts as success, so the caller can run all five slots without knowing
    // which are in use.
    if (source.data == nullptr || destination.data == nullptr || source.width != destination.width ||
        source.height != destination.height) {
        return 0;
    }
    RunKernel(source.data, source.width + source.rowGap, destination.data, destination.width + destination.rowGap,
              source.height, source.width, 2, subSpatial_.data());
    return 0;
}

int CNoisefilterSUSAN::WorkBM_DirectLong(CBereich_Offset* region, CI2Matrix* in, CI2Matrix* out)
{
    if (!Ready(region, in, out, subSpatial_)) {
        return 1;
    }
    // GeneratePartImages takes both images from these members, which are set back to null after
    // the run. The interior is read straight from the input while the output is written, so the
    // two must not share pixels.
    directInput_ = in;
    directOutput_ = out;
    FreeStrips();
    const int result = GeneratePartImages();
    // All strips are allocated before the first kernel run, so a failure here leaves the output
    // untouched.
    if (result == 0) {
        for (int i = 0; i < 5; ++i) {
            Work_Direct(sources_[i], destinations_[i]);
        }
    }
    FreeStrips();
    directInput_ = nullptr;
    directOutput_ = nullptr;
    return result;
}

unsigned short CNoisefilterSUSAN::median(int row, int column)
{
    const int top = row - radius_;
    const int left = column - radius_;
    // Yields 0 if the 3 × 3 window does not fit into inputWork_ or that plane is empty, as it is
    // after a successful WorkBM.
    if (inputWork_.data == nullptr || top < 0 || left < 0 || top + 3 > inputWork_.rows || left + 3 > inputWork_.cols) {
        return 0;
    }
    uint16_t samples[8];
    int n = 0;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            if (y != 1 || x != 1) {
                samples[n++] = inputWork_.data[static_cast<std::ptrdiff_t>(top + y) * inputWork_.cols + left + x];
            }
        }
    }
    std::sort(samples, samples + 8);
    // Leaving out the middle pixel gives eight samples, so the median is the mean of the fourth
    // and fifth, rounded down: 10 and 13 give 11. The sum is formed as int and cannot overflow 16
    // bits.
    return static_cast<unsigned short>((samples[3] + samples[4]) / 2);
}
