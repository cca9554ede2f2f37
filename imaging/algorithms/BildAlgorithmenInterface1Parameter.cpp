// The parameter blocks: values with their changed flags, names, and records in parameter lists.
#include <algorithm>
#include <cstring>

#include "imaging/algorithms/BildAlgorithmenInterface1.h"
#include "imaging/base/ProzessPrm.h"
#include "imaging/base/ProzessPrmListe.h"

namespace {

// Moves parameter values between callers, the blocks of the object and the records of a
// ProzessPrmListe. Each block is found by its id through Block, whose null answer for an unknown
// id is tested before use. Records are keyed by owner, block id and set number, so one list can
// keep several sets of the same block. Export reads through the getters, and import goes back
// through SetParameterName and SetParameter, so imported values raise the changed flag just as
// direct ones do. The flag stays up until ResetParameterGeaendert.
constexpr const char* kUnknownName = "IDBA_UNBEKANNT_PRM";
constexpr int kOwnerKey = 2;
constexpr int kKeyCount = 3;
// The import buffers: a list read from a file may hold larger records, which are refused.
constexpr int kImportValues = 100;

// Copies only the elements that differ. With {1, 2, 3} in the block and {1, 5, 3} coming in, one
// element is written and changed is set. Equal input leaves the flag as it is and does not clear
// it. A null input skips the array, so ints and doubles can be set separately.
template <typename Value>
void Store(const Value* in, int count, Value* block, bool& changed)
{
    if (in == nullptr)
        return;
    for (int i = 0; i < count; ++i) {
        if (block[i] != in[i]) {
            block[i] = in[i];
            changed = true;
        }
    }
}

}  // namespace

// The count comes from the block, not from the caller: each non-null array must hold at least the
// number of values that GetParameterLen reports.
int BildAlgorithmenInterface1::SetParameter(int id, const int* ints, const double* doubles)
{
    if (Parameterblock* block = Block(id)) {
        Store(ints, block->intCount, block->ints, block->changed);
        Store(doubles, block->doubleCount, block->doubles, block->changed);
    }
    return 0;
}

int BildAlgorithmenInterface1::GetParameter(int id, int* ints, double* doubles)
{
    if (const Parameterblock* block = Block(id)) {
        if (ints != nullptr)
            std::copy_n(block->ints, block->intCount, ints);
        if (doubles != nullptr)
            std::copy_n(block->doubles, block->doubleCount, doubles);
    }
    return 0;
}

bool BildAlgorithmenInterface1::IsParameterGeaendert(int id)
{
    const Parameterblock* block = Block(id);
    return block != nullptr && block->changed;
}

int BildAlgorithmenInterface1::ResetParameterGeaendert(int id)
{
    if (Parameterblock* block = Block(id))
        block->changed = false;
    return 0;
}

int BildAlgorithmenInterface1::GetParameterLen(int id, int* ints, int* doubles)
{
    const Parameterblock* block = Block(id);
    // An unknown id yields the maximum lengths, not 0. ExportParameterSatz sizes its arrays with
    // the same constants and relies on the counts staying within them.
    if (ints != nullptr)
        *ints = block != nullptr ? block->intCount : kMaxBlockInts;
    if (doubles != nullptr)
        *doubles = block != nullptr ? block->doubleCount : kMaxBlockDoubles;
    return 0;
}

int BildAlgorithmenInterface1::GetParameterName(int id, char* name)
{
    const Parameterblock* block = Block(id);
    // strcpy is given no size, so the caller's buffer must have room for the text and its
    // terminator. SetParameterName keeps block names shorter than kNameSize.
    if (name != nullptr)
        std::strcpy(name, block != nullptr ? block->name : kUnknownName);
    return 0;
}

int BildAlgorithmenInterface1::GetDefaultParameterName(int id, char* name)
{
    const Parameterblock* block = Block(id);
    if (name != nullptr)
        std::strcpy(name, block != nullptr ? block->defaultName : kUnknownName);
    return 0;
}

int BildAlgorithmenInterface1::SetParameterName(int id, const char* name)
{
    if (Parameterblock* block = Block(id)) {
        // A null name brings the default name back.
        const char* text = name != nullptr ? name : block->defaultName;
        // At most kNameSize - 1 characters are taken, which leaves the last place for the
        // terminator; longer names are cut.
        const std::size_t length = strnlen(text, Parameterblock::kNameSize - 1);
        std::memcpy(block->name, text, length);
        block->name[length] = '\0';
    }
    return 0;
}

int BildAlgorithmenInterface1::GetParameterIdFromName(int* id, const char* name)
{
    if (id == nullptr)
        return 0;
    *id = -1;
    if (name == nullptr)
        return 0;
    // The search goes by default name, so renaming a block neither hides it nor makes it findable
    // under its new name. Without a match the id stays -1.
    for (const Parameterblock& block : m_Bloecke) {
        if (std::strcmp(block.defaultName, name) == 0) {
            *id = block.id;
            break;
        }
    }
    return 0;
}

int BildAlgorithmenInterface1::ExportParameterSatz(int id, int number, ProzessPrmListe* list)
{
    if (list == nullptr)
        return 0;
    int intCount = 0;
    int doubleCount = 0;
    GetParameterLen(id, &intCount, &doubleCount);
    int ints[kMaxBlockInts] = {};
    double doubles[kMaxBlockDoubles] = {};
    char name[Parameterblock::kNameSize] = {};
    GetParameter(id, ints, doubles);
    GetParameterName(id, name);
    const int key[kKeyCount] = {kOwnerKey, id, number};
    ProzessPrm record;
    record.Init(kKeyCount, key, intCount, ints, doubleCount, doubles, name);
    // Removing the old record first makes the export a replacement; otherwise two records would
    // share one key. The count is read after the removal, so the new record goes to the current
    // end of the list.
    list->DeletePrmByKey(kKeyCount, key);
    list->InsertPrm(list->count, record);
    return 0;
}

int BildAlgorithmenInterface1::ExportAlleParameterSaetze(int number, ProzessPrmListe* list)
{
    for (int id : kParameterblockIds)
        ExportParameterSatz(id, number, list);
    return 0;
}

int BildAlgorithmenInterface1::ImportParameterSatz(int id, int number, ProzessPrmListe* list)
{
    if (list == nullptr)
        return 0;
    const int key[kKeyCount] = {kOwnerKey, id, number};
    ProzessPrm record;
    // A missing record leaves the block unchanged, and the result is 0 all the same.
    if (list->FindPrmByKey(kKeyCount, key, record) != 0)
        return 0;
    // The lengths are checked before the copies into the fixed buffers, and before the name is
    // set, so a refused record changes nothing in the block.
    if (record.iPrmLen < 0 || record.iPrmLen > kImportValues || record.dPrmLen < 0 || record.dPrmLen > kImportValues)
        return 0;
    // Zero-filled because SetParameter reads as many values as the block has: a record with 3 ints
    // for a block of 5 sets the last two to 0. Values beyond the block's count are ignored.
    int ints[kImportValues] = {};
    double doubles[kImportValues] = {};
    std::copy_n(record.iPrm, record.iPrmLen, ints);
    std::copy_n(record.dPrm, record.dPrmLen, doubles);
    SetParameterName(id, record.name);
    SetParameter(id, ints, doubles);
    return 0;
}

int BildAlgorithmenInterface1::ImportAlleParameterSaetze(int number, ProzessPrmListe* list)
{
    for (int id : kParameterblockIds)
        ImportParameterSatz(id, number, list);
    return 0;
}

int BildAlgorithmenInterface1::EntferneParameterSatz(int id, int number, ProzessPrmListe* list)
{
    const int key[kKeyCount] = {kOwnerKey, id, number};
    if (list != nullptr)
        list->DeletePrmByKey(kKeyCount, key);
    return 0;
}

int BildAlgorithmenInterface1::GetParameterSatzNummern(int id, int max, int* count, int* numbers,
                                                       ProzessPrmListe* list)
{
    if (count == nullptr)
        return 0;
    *count = 0;
    if (list == nullptr || numbers == nullptr)
        return 0;
    ProzessPrm record;
    // The count is tested before the next record is fetched, so a max of 0 reads nothing. Numbers
    // come out in list order, unsorted.
    for (int at = 0; *count < max && list->GetPrmAt(at, record) == 0; ++at) {
        // The length test must come first, as it ensures that the three key parts exist.
        if (record.oPrmLen > 2 && record.oPrm[0] == kOwnerKey && record.oPrm[1] == id)
            numbers[(*count)++] = record.oPrm[2];
    }
    return 0;
}

int BildAlgorithmenInterface1::GetParameterIdListe(int max, int* count, int* ids)
{
    if (count == nullptr)
        return 1;
    *count = 0;
    if (max <= 0 || ids == nullptr)
        return 1;
    for (int id : kParameterblockIds) {
        ids[(*count)++] = id;
        // Tested after storing, so filling the last slot returns 1 even if no id is left. A result
        // of 0 means the list ended with at least one slot free.
        if (*count == max)
            return 1;
    }
    return 0;
}
