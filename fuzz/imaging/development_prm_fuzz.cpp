#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/ProzessPrmListe2.h"
#include "imaging/development/BildEntwicklungInterface1.h"

// A parameter list from outside (first byte: 0 the word buffer, else the text form), attached to
// the development object: every block reads back within its reported lengths and the strength
// maps answer, and a small development runs the pipelines the list configures, without a crash,
// an over-read or a huge allocation.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static BildEntwicklungInterface1 object;
    ProzessPrmListe2 list;
    if (size > 0 && data[0] == 0) {
        std::vector<int> words((size - 1) / sizeof(int));
        if (!words.empty())
            std::memcpy(words.data(), data + 1, words.size() * sizeof(int));
        list.LeseBinaer(static_cast<int>(words.size()), words.data());
    } else {
        const std::string text(reinterpret_cast<const char*>(data), size);
        list.LadenAusText(0, text.c_str());
    }
    object.SetProzessPrmListe(&list);
    for (int id : {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 11000, 12000, 13000}) {
        int ints = 0;
        int doubles = 0;
        object.GetParameterLen(id, ints, doubles);
        std::vector<int> i(static_cast<size_t>(ints));
        std::vector<double> d(static_cast<size_t>(doubles));
        object.GetParameter(id, i.data(), d.data());
    }
    for (int function = -1; function <= 49; ++function) {
        int nrs[16] = {};
        int n = 0;
        object.GetStaerkeZuordnungNummern(function, 16, n, nrs);
        for (int k = 0; k < n; ++k)
            object.ImportStaerkeZuordnung(function, nrs[k]);
        int ints = 0;
        int doubles = 0;
        object.GetStaerkeZuordnungLen(function, ints, doubles);
        std::vector<int> map(static_cast<size_t>(ints));
        object.GetStaerkeZuordnung(function, map.data(), nullptr);
        int nr = 0;
        for (int iso : {0, 100, 6400})
            object.GetZugeordneteParameterNummer(function, iso, nr);
        object.GetParameterNummerFuerISO(function, -1, 200, nr);
    }
    // The functions change the images in place: every input starts from the same ones.
    static std::vector<uint16_t> mosaic(16 * 16);
    static std::vector<uint16_t> planes(3 * 16 * 16);
    std::fill(mosaic.begin(), mosaic.end(), uint16_t{1000});
    std::fill(planes.begin(), planes.end(), uint16_t{0});
    CI2Matrix bayer;
    bayer.Init(16, 16, mosaic.data());
    C3I2Matrizen rgb;
    rgb.Init(16, 16, planes.data(), planes.data() + 256, planes.data() + 512);
    object.Entwicklung(&bayer, &rgb);
    object.SetProzessPrmListe(nullptr);
    return 0;
}
