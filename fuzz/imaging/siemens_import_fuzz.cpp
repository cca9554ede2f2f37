// A parameter list from outside in the text form, imported into the Siemens-star facade for the
// numbers 0-3 (names included), then read back, exported and used by the analyses on a small
// star, without a crash, an over-read or a huge allocation. Imported sets whose angle or radius
// steps would make the polar map large only run the single-arc profile, whose room bounds it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/ProzessPrmListe2.h"
#include "imaging/base/VektorMatrixAlgorithmenInterface.h"
#include "imaging/scan/SiemensSternAnalyse00.h"
#include "imaging/scan/SiemensSternAnalyseInterface.h"

namespace {

constexpr int kSize = 48;

struct Plane {
    Plane() : samples(static_cast<size_t>(kSize) * kSize) { plane.Init(kSize, kSize, samples.data()); }
    std::vector<uint16_t> samples;
    CI2Matrix plane;
};

Plane SmallStar()
{
    Plane star;
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c)
            star.samples[static_cast<size_t>(r) * kSize + c] =
                std::sin(12.0 * std::atan2(r - 24.0, c - 24.0)) >= 0.0 ? 9000 : 1000;
    return star;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::unique_ptr<BildAlgorithmenInterface> general(CreateBildAlgorithmenInterface(16383));
    static const std::unique_ptr<VektorMatrixAlgorithmenInterface> vectors(CreateVektorMatrixAlgorithmenInterface(16383));
    static Plane star = SmallStar();
    ProzessPrmListe2 list;
    const std::string text(reinterpret_cast<const char*>(data), size);
    list.LadenAusText(0, text.c_str());
    const std::unique_ptr<SiemensSternAnalyseInterface> facade(
        CreateSiemensSternAnalyseInterface(general.get(), vectors.get(), 0));
    for (int number = 0; number <= 3; ++number)
        facade->ImportAlleParameterSaetze(&list, number);
    for (int id : {1000, 1100, 1200, 1300, 7}) {
        char name[300] = {};
        facade->GetParameterName(id, name);
        int ints[11] = {};
        double doubles[10] = {};
        facade->GetParameter(id, ints, doubles);
        facade->ExportParameterSatz(id, 9, &list);
    }

    const int region[5] = {0, 0, kSize - 1, kSize - 1, 0};
    general->SetParameter(1800, region, nullptr);
    const int circle[4] = {24, 24, 44, 24};
    general->SetParameter(1900, circle, nullptr);
    int count = 0;
    std::vector<int> radii(256);
    std::vector<int> contrasts(256);
    facade->BerechneKontrastProfil(&star.plane, 256, &count, radii.data(), contrasts.data(), 0);

    int kreis[1] = {};
    double steps[3] = {};
    facade->GetParameter(1100, kreis, steps);
    if (steps[1] >= 2.0 && steps[2] > 0.0 && steps[2] <= 8.0) {
        facade->BerechneKontrastProfil(&star.plane, 256, &count, radii.data(), contrasts.data(), 1);
        Plane map;
        facade->BerechneKontrastKarte(&star.plane, &map.plane, 0);
        Plane overlay;
        SiemensSternErgebnis result;
        facade->BerechneAufloesung(&star.plane, &overlay.plane, &result, 0);
        for (int mode = -1; mode <= 4; ++mode)
            facade->SucheSternZentrum(&star.plane, mode);
    }
    return 0;
}
