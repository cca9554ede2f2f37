// The dual-output classes with outside data: firmware table words (from the camera) through the
// table check, both conversions and the length; the calibration facade's sets 1000 and 2000 (from
// callers and parameter lists) with a small ramp image; the seam corrections with set 16001 on
// small frames. No crash, over-read, hang or huge allocation.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/imaging/FuzzReader.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/scan/CDualOutputCorrectionRR00.h"
#include "imaging/scan/DualOutputCalibrationInterface.h"
#include "imaging/scan/DualOutputSplineSchaetzung001.h"

namespace {

using Estimator = DualOutputSplineSchaetzung001;

// Words are stored offset by 1024, so small negative values are reachable.
int Value(FuzzReader& in)
{
    return in.Word() - 1024;
}

void Table(FuzzReader& in)
{
    std::vector<int> table(Estimator::kTableWords);
    for (int& word : table)
        word = Value(in);
    Estimator::CheckFirmwareFormat(table.data());
    Estimator::GetAktSplineDefLen(table.data());
    int header[4] = {};
    std::vector<double> values(Estimator::kMaxValues);
    if (Estimator::ConvertFirmwareFormatInSchaetzWerte(table.data(), header, values.data()) == 0) {
        Estimator::MultipliziereSchaetzWerte(in.Real(4.0), header, values.data());
        std::vector<int> back(Estimator::kTableWords);
        Estimator::ConvertSchaetzWerteInFirmwareFormat(header, values.data(), back.data());
    }
    for (int& word : header)
        word = Value(in);
    for (double& v : values)
        v = in.Real(64.0);
    Estimator::MultipliziereSchaetzWerte(in.Real(4.0), header, values.data());
    Estimator::ConvertSchaetzWerteInFirmwareFormat(header, values.data(), table.data());
}

void Calibration(FuzzReader& in)
{
    const std::unique_ptr<DualOutputCalibrationInterface> facade(
        CreateDualOutputCalibrationInterface(nullptr, 16383, 4000));
    int messung[7];
    int schaetzung[52];
    for (int& v : messung)
        v = Value(in);
    for (int& v : schaetzung)
        v = Value(in);
    facade->SetParameter(1000, messung, nullptr);
    facade->SetParameter(2000, schaetzung, nullptr);

    const int width = in.Range(1, 96);
    const int height = in.Range(1, 64);
    const int base = in.Range(0, 16383);
    const int slope = in.Range(0, 64);
    const int step = in.Range(0, 64);
    std::vector<unsigned short> image(static_cast<std::size_t>(width) * height);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            image[static_cast<std::size_t>(r) * width + c] =
                static_cast<unsigned short>(std::min(base + slope * r + (c >= width / 2 ? step : 0), 65535));
    int columns[3] = {Value(in), Value(in), Value(in)};
    facade->Init(width, in.Range(0, 3), columns);
    facade->AddBild(in.Range(0, 3), width, height, image.data());
    facade->AddBild(in.Range(0, 3), width, height, image.data());

    const int offset = Value(in);
    std::vector<int> table(static_cast<std::size_t>(std::max(facade->GetAktSplineDefLen(), 0)));
    if (!table.empty())
        facade->SchaetzeSplinePrm(offset, table.data());
    const int segment = in.Range(-1, 17);
    int length = 0;
    facade->BerechneErweiterungsVektorenLen(offset, segment, length);
    if (length > 0 && length <= 1 << 20) {
        std::vector<int> flags(static_cast<std::size_t>(length));
        std::vector<int> values(static_cast<std::size_t>(length));
        facade->BerechneErweiterungsVektoren(offset, segment, length, flags.data(), values.data());
    }
    length = 0;
    facade->BerechneErweiterungsVektorenLen2(offset, segment, length);

    std::vector<unsigned short> differences(static_cast<std::size_t>(width) * height);
    facade->GetDiffBild(in.Range(-1, 4), width, height, differences.data());
    facade->SetDiffBild(in.Range(-1, 4), width, height, differences.data());
}

void Seams(FuzzReader& in)
{
    int ints[3] = {in.Range(-4, 700), in.Range(-4, 100), in.Range(0, 3)};
    double doubles[1] = {in.Real(4.0)};
    const int rows = in.Range(1, 96);
    const int cols = in.Range(1, 256);
    std::vector<uint16_t> samples(static_cast<std::size_t>(rows) * cols);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<uint16_t>(1000 + (i * 2654435761U >> 24) % 64 + (i % cols >= cols / 2U ? 20 : 0));
    CI2Matrix frame;
    frame.Init(rows, cols, samples.data());
    CDualOutputCorrectionRR00 rr00;
    rr00.SetParameter(ints, doubles);
    rr00.Korrektur(&frame);
    CDualOutputCorrectionRR01 rr01;
    rr01.SetParameter(ints, doubles);
    rr01.Korrektur(&frame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzReader in(data, size);
    Table(in);
    Calibration(in);
    Seams(in);
    return 0;
}
