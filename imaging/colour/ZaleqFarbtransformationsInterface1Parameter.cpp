// The colour-transform facade's parameter sets: header and values, names, and their records in
// parameter lists, keyed {1, id, key}.
#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/base/ProzessPrm.h"
#include "imaging/colour/ColourParameterRecords.h"
#include "imaging/colour/ColourTransformSets.h"
#include "imaging/colour/ZaleqFarbtransformationsInterface1.h"

using gravimund::colour::kColourTransformSets;

namespace {

constexpr int kKind = 1;
constexpr std::size_t kLongestName = 255;
constexpr const char* kUnknownName = "ID_UNBEKANNT_PRM";
// The largest matrix a record may describe: three rows of the longest expansion, with room.
constexpr int kLargestDimension = 64;

const gravimund::colour::ColourTransformSet* Described(int id)
{
    for (const auto& set : kColourTransformSets) {
        if (set.id == id) {
            return &set;
        }
    }
    return nullptr;
}

DMatrix FromValues(int rows, int cols, const double* values)
{
    DMatrix m(rows, cols);
    std::copy_n(values, static_cast<std::size_t>(rows) * cols, m.data);
    return m;
}

void ToValues(const DMatrix& m, int rows, int cols, double* values)
{
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            values[r * cols + c] = r < m.rows && c < m.cols ? m.data[r * m.cols + c] : 0.0;
        }
    }
}

}  // namespace

int ZaleqFarbtransformationsInterface1::SetParameter(int id, const int* header, const double* values)
{
    const auto* described = Described(id);
    if (described == nullptr || header == nullptr || values == nullptr) {
        return 0;
    }
    const int cols = header[0];
    const int rows = header[1];
    const int model = header[2];
    if (rows <= 0 || cols <= 0 || rows > kLargestDimension || cols > kLargestDimension) {
        return 0;
    }
    DMatrix first = FromValues(rows, cols, values);
    if (described->twoMatrices) {
        DMatrix second = FromValues(rows, cols, values + static_cast<std::size_t>(rows) * cols);
        const int flag = header[3];
        switch (id) {
        case 3000: return SetPCSRGMatrizenMitMonitor(model, &first, &second, flag);
        case 4000: return SetPCSBGMatrizenMitMonitor(model, &first, &second, flag);
        default: return SetPCSRBMatrizenMitMonitor(model, &first, &second, flag);
        }
    }
    switch (id) {
    case 1000: return SetMonitorMatrix(model, &first);
    case 2000: return SetPCSMatrixMitMonitor(model, &first);
    case 6000: return SetXYZMatrix(model, &first);
    default: return SetXYZIMatrix(model, &first);
    }
}

int ZaleqFarbtransformationsInterface1::GetParameter(int id, int* header, double* values)
{
    const auto* described = Described(id);
    if (described == nullptr || header == nullptr || values == nullptr) {
        return 0;
    }
    const Set& set = ById(id);
    const bool handedIn = id >= 2000 && id <= 5000;
    const DMatrix& first = handedIn ? set.handedIn[0] : set.active[0];
    header[0] = first.cols;
    header[1] = first.rows;
    header[2] = id == 1000 ? 1 : set.model;
    ToValues(first, first.rows, first.cols, values);
    if (described->twoMatrices) {
        header[3] = set.continuity;
        ToValues(set.handedIn[1], first.rows, first.cols, values + static_cast<std::size_t>(first.rows) * first.cols);
    }
    return 0;
}

int ZaleqFarbtransformationsInterface1::GetParameterLen(int id, int& ints, int& doubles)
{
    if (const auto* described = Described(id)) {
        const Set& set = ById(id);
        const DMatrix& first = id >= 2000 && id <= 5000 ? set.handedIn[0] : set.active[0];
        ints = described->twoMatrices ? 4 : 3;
        doubles = (described->twoMatrices ? 2 : 1) * first.rows * first.cols;
        return 0;
    }
    int rows = 0;
    int cols = 0;
    for (const Set& set : sets_) {
        for (const DMatrix* m : {&set.active[0], &set.active[1], &set.handedIn[0], &set.handedIn[1]}) {
            rows = std::max(rows, m->rows);
            cols = std::max(cols, m->cols);
        }
    }
    ints = 4;
    doubles = 2 * rows * cols;
    return 0;
}

int ZaleqFarbtransformationsInterface1::GetDefaultParameterName(int id, char* name)
{
    if (name != nullptr) {
        const auto* described = Described(id);
        std::strcpy(name, described != nullptr ? described->name : kUnknownName);
    }
    return 0;
}

int ZaleqFarbtransformationsInterface1::GetParameterName(int id, char* name)
{
    if (name != nullptr) {
        const Set* set = Find(id);
        std::strcpy(name, set != nullptr ? set->name.c_str() : kUnknownName);
    }
    return 0;
}

int ZaleqFarbtransformationsInterface1::SetParameterName(int id, const char* name)
{
    if (Set* set = Find(id)) {
        set->name = name != nullptr ? std::string(name, strnlen(name, kLongestName)) : Described(id)->name;
    }
    return 0;
}

int ZaleqFarbtransformationsInterface1::GetParameterIdFromName(int& id, const char* name)
{
    id = -1;
    for (const auto& set : kColourTransformSets) {
        if (name != nullptr && std::strcmp(name, set.name) == 0) {
            id = set.id;
        }
    }
    return 0;
}

int ZaleqFarbtransformationsInterface1::ExportParameterSatz(int id, int key, ProzessPrmListe2* list)
{
    int intCount = 0;
    int doubleCount = 0;
    GetParameterLen(id, intCount, doubleCount);
    std::vector<int> ints(static_cast<std::size_t>(intCount));
    std::vector<double> doubles(static_cast<std::size_t>(doubleCount));
    GetParameter(id, ints.data(), doubles.data());
    char name[ProzessPrm::kNameSize];
    GetParameterName(id, name);
    gravimund::colour::StoreRecord(list, {kKind, id, key}, intCount, ints.data(), doubleCount, doubles.data(), name);
    return 0;
}

int ZaleqFarbtransformationsInterface1::ExportAlleParameterSaetze(ProzessPrmListe2* list, int key)
{
    for (const auto& set : kColourTransformSets) {
        ExportParameterSatz(set.id, key, list);
    }
    return 0;
}

int ZaleqFarbtransformationsInterface1::ImportParameterSatz(int id, int key, ProzessPrmListe2* list)
{
    const auto* described = Described(id);
    ProzessPrm record;
    if (described == nullptr || !gravimund::colour::FindRecord(list, {kKind, id, key}, record)) {
        return 0;
    }
    // The record comes from a list that may have been read from a file: its counts must hold
    // the matrices its header describes.
    const int needInts = described->twoMatrices ? 4 : 3;
    if (record.iPrm == nullptr || record.iPrmLen < needInts || record.dPrm == nullptr) {
        return 0;
    }
    const long cols = record.iPrm[0];
    const long rows = record.iPrm[1];
    if (rows <= 0 || cols <= 0 || rows > kLargestDimension || cols > kLargestDimension ||
        record.dPrmLen < (described->twoMatrices ? 2 : 1) * rows * cols) {
        return 0;
    }
    SetParameterName(id, record.name);
    SetParameter(id, record.iPrm, record.dPrm);
    return 0;
}

int ZaleqFarbtransformationsInterface1::ImportAlleParameterSaetze(ProzessPrmListe2* list, int key)
{
    for (const auto& set : kColourTransformSets) {
        ImportParameterSatz(set.id, key, list);
    }
    return 0;
}

int ZaleqFarbtransformationsInterface1::EntferneParameterSatz(int id, int key, ProzessPrmListe2* list)
{
    gravimund::colour::RemoveRecord(list, {kKind, id, key});
    return 0;
}

int ZaleqFarbtransformationsInterface1::GetParameterSatzSchluessel(int id, int max, int& n, int* keys,
                                                                   ProzessPrmListe2* list)
{
    gravimund::colour::CollectKeys(list, kKind, id, max, n, keys);
    return 0;
}

int ZaleqFarbtransformationsInterface1::GetParameterIdListe(int max, int& n, int* ids)
{
    n = 0;
    for (const auto& set : kColourTransformSets) {
        if (n >= max || ids == nullptr) {
            break;
        }
        ids[n++] = set.id;
    }
    return max <= kSets ? 1 : 0;
}
