/*
 * Describes the processing functions in one constant table whose row position is the function id.
 * Each row refers to number lists declared above it through spans, so nothing is copied and the
 * entries stay valid for the whole run. FunktionsEintrag goes from id to row, FunktionsNummer from
 * name to id by walking a separate order list. Inserting a row in the middle would shift the ids
 * behind it and make the order list point at other names.
 */
#include "imaging/development/EntwicklungsFunktionen.h"

#include <array>
#include <cstring>

namespace gravimund::entwicklung {
namespace {

using E = Eigner;

// Algorithm lists and preset lists come in pairs from here on. Where a row has both, each preset
// also occurs in the algorithm list, so dropping a number here means checking its presets too.
constexpr int kInterpolation[] = {2015, 2018, 2133, 2202, 2203, 2204, 2205};
// Presets are read by position, and a number may repeat: 2133 fills the first two places and 2205
// the third.
constexpr int kInterpolationVorgaben[] = {2133, 2133, 2205};
constexpr int kBlemish[] = {503, 504, 505, 506, 507, 508, 509};
constexpr int kBlemishVorgaben[] = {509, 509, 504};
constexpr int kRauschen[] = {6005, 6009, 6020, 6021, 6022};
constexpr int kRauschenVorgaben[] = {6021, 6022, 6005};
constexpr int kSchaerfe[] = {11011, 11012, 11013};
constexpr int kSchaerfeVorgaben[] = {11013, 11013, 11012};
// A list holding the number 0 is not the same as an empty one: it offers algorithm 0, whereas
// kKeine offers none. Some rows use this array for algorithms and presets alike, which gives them
// a single preset instead of three.
constexpr int kNull[] = {0};
constexpr int kNullDrei[] = {0, 0, 0};
constexpr int kNullEins[] = {0, 1};
constexpr int kFarbe[] = {0, 1, 2, 3, 4};
// Shares kFarbe with the next preset list; the two differ only in the middle place, 2 against 4.
constexpr int kFarbeVorgaben[] = {0, 2, 0};
constexpr int kFarbeWeissVorgaben[] = {0, 4, 0};
constexpr int kAbtastung[] = {17002, 17003, 17004, 17005, 17006, 17007};
constexpr int kAbtastungVorgaben[] = {17006, 17006, 17004};
constexpr int kAbtastung2[] = {17101};
constexpr int kAbtastung2Vorgaben[] = {17101, 17101, 17101};
constexpr int kBinning[] = {5004};
constexpr int kBinningVorgaben[] = {5004, 5004, 5004};
// Ids 20, 23 and 25 use this list, and their _2x counterparts 21, 24 and 26 use kHighFrame2x. All
// six name the same parameter set, 3001 of Interpolation.
constexpr int kHighFrame[] = {3014};
constexpr int kHighFrameVorgaben[] = {3014, 3014, 3014};
constexpr int kHighFrame2x[] = {3015};
constexpr int kHighFrame2xVorgaben[] = {3015, 3015, 3015};
constexpr int kTiefpass[] = {0, 1, 2, 3, 4, 5};
constexpr int kTiefpassVorgaben[] = {2, 5, 5};
// Also serves as its own preset list for ids 32 to 34, so a second number added here would become
// a second preset as well.
constexpr int kScan[] = {15002};
constexpr int kScanAus[] = {15002, 15005, 15006};
constexpr int kScanAusVorgaben[] = {15002, 15006, 15002};
constexpr int kSchnell[] = {0, 1, 2, 3, 4, 5, 6};
constexpr int kSchnellVorgaben[] = {0, 0, 2};
// Three separate runs, 0 to 6, 101 to 109 and 201 to 208, so a number cannot be checked by a
// simple range test.
constexpr int kSchnell8Algorithmen[] = {0,   1,   2,   3,   4,   5,   6,   101, 102, 103, 104, 105,
                             106, 107, 108, 109, 201, 202, 203, 204, 205, 206, 207, 208};
constexpr int kSchnell8Vorgaben[] = {208, 208, 205};

// Stands for "no numbers" in either list column; loops over it simply do not run.
constexpr std::span<const int> kKeine;

// The set number is only meaningful together with its owner: 4000 occurs under both
// Farbtransformation and Eigen. Rows without an owner carry 0. Several functions may share one
// set, as ids 10, 18, 38 and 40 share 2000 of Farbtransformation, so a change to that set reaches
// them all. Too many rows fail to compile, but a missing row would leave a last entry with a null
// name, which the search must not meet.
constexpr std::array<Funktion, kFunktionen> kTabelle = {{
    {"IDBE_BM_RGB_INTERPOLATION_I2", kBayerNachRGB, E::Interpolation, 2000, kInterpolation, kInterpolationVorgaben},
    {"IDBE_BM_BLACK_SHADING", kBayer, E::Keiner, 0, kKeine, kKeine},
    {"IDBE_BM_WHITE_SHADING", kBayer, E::Algorithmen, 1500, kKeine, kKeine},
    {"IDBE_BM_BLACK_WHITE_SHADING", kBayer, E::Algorithmen, 1500, kKeine, kKeine},
    {"IDBE_BM_BLEMISH_KORREKTUR", kBayer, E::Interpolation, 501, kBlemish, kBlemishVorgaben},
    {"IDBE_BM_BLINKER_KORREKTUR", kBayer, E::Interpolation, 251, kKeine, kKeine},
    {"IDBE_RGB_NOISE_FILTER", kRGB, E::Interpolation, 6001, kRauschen, kRauschenVorgaben},
    {"IDBE_RGB_SHARP_FILTER", kRGB, E::Interpolation, 11001, kSchaerfe, kSchaerfeVorgaben},
    {"IDBE_RGB_OFFSET_KORREKTUR", kRGB, E::Interpolation, 14001, kKeine, kKeine},
    {"IDBE_RGB_FARBTRANSFORMATION_M", kRGB, E::Farbtransformation, 1000, kKeine, kNull},
    {"IDBE_RGB_FARBTRANSFORMATION", kRGB, E::Farbtransformation, 2000, kFarbe, kFarbeVorgaben},
    {"IDBE_RGB_FARBTRANSFORMATION_RG", kRGB, E::Farbtransformation, 3000, kNull, kNullDrei},
    {"IDBE_RGB_FARBTRANSFORMATION_BG", kRGB, E::Farbtransformation, 4000, kNull, kNullDrei},
    {"IDBE_RGB_FARBTRANSFORMATION_RB", kRGB, E::Farbtransformation, 5000, kNull, kNullDrei},
    {"IDBE_RGB_LUTTRANSFORMATION", kRGB, E::Algorithmen, 1400, kNull, kNull},
    {"IDBE_BM_WHITE_CORRECTION", kBayer, E::Eigen, 4000, kNull, kNull},
    {"IDBE_BM_RGB_ABTASTUNG_I2", kBayerNachRGB, E::Keiner, 0, kAbtastung, kAbtastungVorgaben},
    {"IDBE_RGB_OFFSET_KORREKTUR2", kRGB, E::Keiner, 0, kNullEins, kKeine},
    {"IDBE_RGB_FARBTRANSFORMATION_MIT_WEISS", kRGB, E::Farbtransformation, 2000, kFarbe, kFarbeWeissVorgaben},
    {"IDBE_BM_RGB_BINNING", kBayerNachRGB, E::Interpolation, 5001, kBinning, kBinningVorgaben},
    {"IDBE_BM_RGB_HIGHFRAME_C24", kBayerNachRGB, E::Interpolation, 3001, kHighFrame, kHighFrameVorgaben},
    {"IDBE_BM_RGB_HIGHFRAME_C24_2x", kBayerNachRGB, E::Interpolation, 3001, kHighFrame2x, kHighFrame2xVorgaben},
    {"IDBE_BM_DORVA_PROCESSING", kBayer, E::Algorithmen, 1100, kTiefpass, kTiefpassVorgaben},
    {"IDBE_BM_RGB_HIGHFRAME_C6z2", kBayerNachRGB, E::Interpolation, 3001, kHighFrame, kHighFrameVorgaben},
    {"IDBE_BM_RGB_HIGHFRAME_C6z2_2x", kBayerNachRGB, E::Interpolation, 3001, kHighFrame2x, kHighFrame2xVorgaben},
    {"IDBE_BM_RGB_HIGHFRAME_C6z8", kBayerNachRGB, E::Interpolation, 3001, kHighFrame, kHighFrameVorgaben},
    {"IDBE_BM_RGB_HIGHFRAME_C6z8_2x", kBayerNachRGB, E::Interpolation, 3001, kHighFrame2x, kHighFrame2xVorgaben},
    {"IDBE_BM_RGB_ABTASTUNG2_I2", kBayerNachRGB, E::Keiner, 0, kAbtastung2, kAbtastung2Vorgaben},
    {"IDBE_BM_SHADING_NACH_TYP", kBayer, E::Algorithmen, 1500, kKeine, kKeine},
    {"IDBE_BM_WHITE_CORRECTION_TINT", kBayer, E::Farbtransformation, 7000, kNull, kNull},
    {"IDBE_BM_WHITE_CORRECTION_RGB", kBayer, E::Farbtransformation, 6000, kNull, kNull},
    {"IDBE_BM_WHITE_CORRECTION2", kBayer, E::Eigen, 4000, kNull, kNull},
    {"IDBE_BMV_RGGB_SCANASSEMBLE", kScanZusammensetzen, E::Keiner, 0, kScan, kScan},
    {"IDBE_RGGB_SCANCOMPLETE", kScanAbschluss, E::Keiner, 0, kScan, kScan},
    {"IDBE_RGGB_SCANBALANCE", kScanAbschluss, E::Keiner, 0, kScan, kScan},
    {"IDBE_RGGB_RGB_SCANOUT", kScanNachRGB, E::PiezoScan, 15001, kScanAus, kScanAusVorgaben},
    {"IDBE_BM_RGB_INTERPOLATION_FAST", kSchnell16, E::Keiner, 0, kSchnell, kSchnellVorgaben},
    {"IDBE_BM_RGB_INTERPOLATION_FAST2", kSchnell8, E::Keiner, 0, kSchnell8Algorithmen, kSchnell8Vorgaben},
    {"IDBE_RGB_FT_MIT_WEISS_UND_OFFSET", kRGB, E::Farbtransformation, 2000, kFarbe, kFarbeWeissVorgaben},
    {"IDBE_RGB_LUTTRANSFORMATION_VIRTUELL", kRGB, E::Algorithmen, 1400, kNull, kNull},
    {"IDBE_RGB_FT_MIT_WEISS_OFFSET_LUT", kRGB, E::Farbtransformation, 2000, kFarbe, kFarbeWeissVorgaben},
    {"IDBE_CHECK_DIM_PROCESSING", kPruefung, E::Keiner, 0, kKeine, kKeine},
    {"IDBE_RGB_OFFSET_KORREKTUR3", kRGB, E::Keiner, 0, kNull, kKeine},
    {"IDBE_BM_LUTTRANSFORMATION", kBayer, E::Algorithmen, 1401, kNull, kNull},
    {"IDBE_BM_OFFSET_KORREKTUR", kBayer, E::Keiner, 0, kNull, kKeine},
    {"IDBE_RGB_LUTTRANSFORMATION_INVERS", kRGB, E::Algorithmen, 1400, kNull, kNull},
    {"IDBE_BM_ALG_NR_STANDARD", kBayer, E::Interpolation, 18001, kKeine, kKeine},
    {"IDBE_BM_RGB_ALG_NR_STANDARD", kBayerNachRGB, E::Interpolation, 18001, kKeine, kKeine},
    {"IDBE_RGB_ALG_NR_STANDARD", kRGB, E::Interpolation, 18001, kKeine, kKeine},
}};

// Names are compared in this order; 41 is not among them.
constexpr int kSuchReihenfolge[] = {0,  36, 37, 1,  2,  3,  28, 4,  5,  6,  7,  8,  9,  10, 11, 12,
                                    13, 39, 45, 14, 43, 15, 31, 30, 29, 16, 27, 44, 17, 42, 38, 40,
                                    18, 19, 20, 21, 23, 24, 25, 26, 22, 32, 33, 34, 35, 46, 47, 48};
// Catches a table that grew without its id being added to the search order. It compares counts
// only, so an id listed twice in place of another would pass.
static_assert(std::size(kSuchReihenfolge) == kFunktionen - 1);

}  // namespace

const Funktion* FunktionsEintrag(int id)
{
    // The range test comes first because the table is indexed unchecked. Id 41 does get its row
    // here, although the name search skips it, and ids 49 to 79 give null even though the
    // per-function arrays have room for them.
    return id >= 0 && id < kFunktionen ? &kTabelle[static_cast<size_t>(id)] : nullptr;
}

int FunktionsNummer(const char* text)
{
    if (text == nullptr)
        return -1;
    // Whole names are compared, case included, so IDBE_BM_WHITE_CORRECTION does not match
    // IDBE_BM_WHITE_CORRECTION2. As the names all differ, the order affects only how soon a match
    // is found, not which id comes back.
    for (int id : kSuchReihenfolge)
        if (std::strcmp(kTabelle[static_cast<size_t>(id)].name, text) == 0)
            return id;
    return -1;
}

}  // namespace gravimund::entwicklung
