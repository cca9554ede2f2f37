// Output sizes and regions of the Bayer-to-RGB functions, the runs' dimension checks and the
// reduction of a Bayer image like a development step.
#include <algorithm>

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/base/C3I1Matrix.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CPunkt.h"
#include "imaging/development/BildEntwicklungInterface1.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

using namespace gravimund::entwicklung;

namespace {

constexpr int kBinningSatz = 5001;

// Rounded down to even by subtracting the remainder (toward zero for negative values).
int Gerade(int v) { return v - v % 2; }

bool BeideGerade(int rows, int cols) { return rows % 2 == 0 && cols % 2 == 0; }

}  // namespace

int BildEntwicklungInterface1::PruefEintrag(int result)
{
    if (m_nProtokoll < kProtokollPlaetze)
        m_Protokoll[static_cast<size_t>(m_nProtokoll++)] = {kPruefFunktion, 0, 0, 0, result, 0};
    return result;
}

bool BildEntwicklungInterface1::EinzigerSchritt(int& function, int& nr)
{
    const int* block = m_Bloecke.m_BMRGBSchritt.data();
    int aktiv = 0;
    ZaehleAktiveSchritte(aktiv, block);
    if (aktiv != 1)
        return false;
    for (int i = 0; i < std::min(block[0], kLaufSchritte); ++i) {
        const int* schritt = block + 1 + kSchrittInts * i;
        if (schritt[3] == 0) {
            function = schritt[0];
            nr = schritt[1];
        }
    }
    return true;
}

int BildEntwicklungInterface1::GetAusgabeGroesse(const int in[2], int out[2], int o)
{
    AuswahlLaden(kBMRGBSchritt);
    out[0] = in[0];
    out[1] = in[1];
    const auto& block = m_Bloecke.m_BMRGBSchritt;
    if (block[0] == 1 && block[4] == 0)
        GetAusgabeGroesseFuerFunktion(block[1], block[2], in, out, o);
    return 0;
}

int BildEntwicklungInterface1::GetScanAusgabeGroesse(const int in[2], int out[2])
{
    for (int i = 0; i < 2; ++i) {
        const long long v = static_cast<long long>(m_Bloecke.m_ScanInOut[static_cast<size_t>(i)]) * (in[i] / 2 + 1);
        out[i] = static_cast<int>(std::clamp<long long>(v, -0x7fffffffLL - 1, 0x7fffffffLL));
    }
    return 0;
}

int BildEntwicklungInterface1::ReduziereWieBMRGBSchritt(CI2Matrix* in, CI2Matrix* out)
{
    AuswahlLaden(kBMRGBSchritt);
    int function = 0;
    int nr = 0;
    if (EinzigerSchritt(function, nr))
        return ReduziereFuerFunktion(function, nr, in, out);
    return 0;
}

int BildEntwicklungInterface1::GetAusgabeGroesseFuerFunktion(int function, int nr, const int in[2], int out[2], int o)
{
    LadeFunktionsParameterWennNoetig(function, nr);
    const int w = in[0];
    const int h = in[1];
    const int c = o % 2;
    const int q = o / 2;
    out[0] = w;
    out[1] = h;
    switch (function) {
    case 16:
        out[0] = Gerade(w / 2);
        out[1] = Gerade(h / 2);
        break;
    case 27:
        out[0] = Gerade(w / 4);
        out[1] = Gerade(h / 4);
        break;
    case 19: {
        int ints[64] = {};
        double doubles[64] = {};
        m_pInterpolation->GetParameter(kBinningSatz, ints, doubles);
        if (ints[0] >= 1)
            out[1] = h / ints[0] / 2 * 2;
        break;
    }
    case 20:
    case 23:
    case 25:
        out[0] = w - q;
        out[1] = function == 20 ? (h - c) / 4 : function == 23 ? (h - c + 1) / 2 : (h - c) / 8;
        break;
    case 21:
    case 24:
    case 26:
        out[0] = 2 * w - 2 * q;
        out[1] = 2 * ((h - c) / (function == 21 ? 4 : function == 24 ? 2 : 8));
        break;
    default:
        break;
    }
    return 0;
}

int BildEntwicklungInterface1::GetAusgabeBereichFuerFunktion(int function, int o, CBereich_Offset* region,
                                                             const int bayer[2], const int rgb[2])
{
    if (region == nullptr)
        return 0;
    const int p0 = bayer[0];
    const int p1 = bayer[1];
    const int b = o % 2;
    const int h = o / 2;
    const int l = Gerade(p0 - h);
    const int f = Gerade(rgb[1]);
    const int e = Gerade(rgb[0]);
    const int t = l + h;
    const int a = h + e;
    const int m = Gerade((p1 - b) / 2);
    const int bv = Gerade((p1 - b) / 4);
    const int u = Gerade((p1 - b) / 8);
    const int dEinfach = e < l ? a : t;
    const int dDoppelt = e < 2 * l ? h + e / 2 : t;
    int spalten = p1;
    int zeilen = p0;
    switch (function) {
    case 20: spalten = b + 4 * std::min(f, bv); zeilen = dEinfach; break;
    case 21: spalten = f < 2 * bv ? b + 2 * f : b + 4 * bv; zeilen = dDoppelt; break;
    case 23: spalten = b + 2 * std::min(f, m); zeilen = dEinfach; break;
    case 24: spalten = b + std::min(f, 2 * m); zeilen = dDoppelt; break;
    case 25: spalten = b + 8 * std::min(f, u); zeilen = dEinfach; break;
    case 26: spalten = f < 2 * u ? b + 4 * f : b + 8 * u; zeilen = dDoppelt; break;
    default: break;
    }
    region->Init2(b, h, spalten - 1, zeilen - 1, o);
    return 0;
}

int BildEntwicklungInterface1::GetAusgabeBereich(int function, int o, CBereich_Offset* region)
{
    if (m_pBayerAktuell == nullptr || m_pRGBZiel == nullptr)
        return 0;
    CBildDimension bayer;
    CBildDimension rgb;
    bayer.Init(*m_pBayerAktuell);
    rgb.Init(*m_pRGBZiel);
    const int b[2] = {bayer.rows, bayer.cols};
    const int r[2] = {rgb.rows, rgb.cols};
    return GetAusgabeBereichFuerFunktion(function, o, region, b, r);
}

int BildEntwicklungInterface1::GetAusgabeFaktor(int function, int& factor)
{
    factor = function == 21 || function == 24 || function == 26 ? 2 : 1;
    return 0;
}

int BildEntwicklungInterface1::PruefeRGBGroesse(C3I2Matrizen* rgb)
{
    return PruefEintrag(rgb != nullptr && BeideGerade(rgb->rows, rgb->cols) ? 0 : 3);
}

int BildEntwicklungInterface1::PruefeBMGroesse(CI2Matrix* bayer)
{
    return PruefEintrag(bayer != nullptr && BeideGerade(bayer->rows, bayer->cols) ? 0 : 3);
}

int BildEntwicklungInterface1::PruefeBMundAusgabe(CI2Matrix* bayer, C3I1Matrix* out)
{
    const bool passt = bayer != nullptr && out != nullptr && bayer->rows == out->rows && bayer->cols == out->cols &&
                       BeideGerade(bayer->rows, bayer->cols);
    return PruefEintrag(passt ? 0 : 3);
}

int BildEntwicklungInterface1::PruefeGroesseFuerFunktion(int function, int nr, CI2Matrix* bayer, C3I2Matrizen* rgb)
{
    LadeFunktionsParameterWennNoetig(function, nr);
    if (bayer == nullptr || rgb == nullptr)
        return 3;
    bool passt = true;
    switch (function) {
    case 0:
    case 36:
    case 37: passt = rgb->cols == bayer->cols && rgb->rows == bayer->rows; break;
    case 16: passt = rgb->cols * 2 == bayer->cols && rgb->rows * 2 == bayer->rows; break;
    case 27: passt = rgb->cols * 4 == bayer->cols && rgb->rows * 4 == bayer->rows; break;
    case 19:
    case 20:
    case 23:
    case 25: passt = rgb->rows == bayer->rows; break;
    case 21:
    case 24:
    case 26: passt = bayer->rows * 2 == rgb->rows; break;
    default: break;
    }
    return passt ? 0 : 3;
}

int BildEntwicklungInterface1::PruefeBMRGBGroesse(CI2Matrix* bayer, C3I2Matrizen* rgb)
{
    if (bayer == nullptr || rgb == nullptr || !BeideGerade(rgb->rows, rgb->cols) ||
        !BeideGerade(bayer->rows, bayer->cols))
        return PruefEintrag(3);
    AuswahlLaden(kBMRGBSchritt);
    int function = 0;
    int nr = 0;
    return PruefEintrag(EinzigerSchritt(function, nr) ? PruefeGroesseFuerFunktion(function, nr, bayer, rgb) : 0);
}

int BildEntwicklungInterface1::ReduziereFuerFunktion(int function, int nr, CI2Matrix* in, CI2Matrix* out)
{
    LadeFunktionsParameterWennNoetig(function, nr);
    if (in == nullptr || out == nullptr)
        return -1;
    int rows = in->rows;
    int cols = in->cols;
    switch (function) {
    case 16:
    case 27: {
        const int faktor = function == 16 ? 2 : 4;
        if (!PufferWie(*out, Gerade(rows / faktor), Gerade(cols / faktor)))
            return 4;
        return m_pAlgorithmen->BildUnterAbtastung(faktor, 0, 0, in, out, 0);
    }
    case 19: {
        int ints[64] = {};
        double doubles[64] = {};
        m_pInterpolation->GetParameter(kBinningSatz, ints, doubles);
        if (ints[0] >= 1)
            rows = rows / ints[0] / 2 * 2;
        if (!PufferWie(*out, rows, cols))
            return 4;
        return m_pInterpolation->BinningCreate(-1, in, out);
    }
    case 20:
    case 21:
    case 23:
    case 24:
    case 25:
    case 26: {
        const int teiler = function <= 21 ? 4 : function <= 24 ? 2 : 8;
        if (!PufferWie(*out, (rows + teiler - 1) / teiler, cols))
            return 4;
        CBereich_Offset bereich;
        bereich.Init2(0, 0, cols - 1, in->rows - 1, m_Bloecke.m_BildInOut[3]);
        const int result = teiler == 4   ? m_pInterpolation->CreateHFBild005(-1, &bereich, in, out)
                           : teiler == 2 ? m_pInterpolation->CreateHFBild002(-1, &bereich, in, out)
                                         : m_pInterpolation->CreateHFBild001(-1, &bereich, in, out);
        m_Bloecke.m_BildInOut[3] = 0;
        return result;
    }
    default:
        if (!PufferWie(*out, rows, cols))
            return 4;
        return m_pAlgorithmen->CopyBild(in, out, 0);
    }
}
