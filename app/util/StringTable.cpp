/*
 * Attaches a table to a list and lets go of it according to its state: only kOwned deletes the
 * texts and the array.
 */
#include "app/util/StringTable.h"

void StringTable::Init(StringTable& table, StringTableEntry* list)
{
    Free(table);
    int count = 0;
    if (list) {
        while (list[count].id != -1) {
            ++count;
        }
        // The end entry counts too: ids 5, 7, -1 give 3.
        ++count;
    }
    table.list = list;
    table.count = count;
    table.state = list ? kStatic : kEmpty;
}

void StringTable::Free(StringTable& table)
{
    if (table.state == kOwned && table.list) {
        for (int i = 0; i < table.count; ++i) {
            delete[] table.list[i].text;
        }
        delete[] table.list;
    }
    table.list = nullptr;
    table.count = 0;
    table.state = kEmpty;
}
