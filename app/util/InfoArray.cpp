/*
 * Builds and replaces an array of entries that own their value lists. Resize and Copy each fill a
 * fresh array and move it into place as their last step, so entries and count change together and
 * a failed allocation leaves the old content. The stamp is read at construction and neither of
 * them changes it.
 */
#include "app/util/InfoArray.h"

#include "app/util/PerfTimer.h"

#include <algorithm>
#include <new>

InfoArray::InfoArray()
{
    ReadPerfCounter(stamp);
}

InfoArray::~InfoArray() = default;

void InfoArray::Free()
{
    entries.reset();
    count = 0;
}

bool InfoArray::Resize(int newCount)
{
    std::unique_ptr<InfoEntry[]> fresh;
    if (newCount > 0) {
        fresh.reset(new (std::nothrow) InfoEntry[static_cast<std::size_t>(newCount)]);
        if (!fresh) {
            return false;
        }
    }
    entries = std::move(fresh);
    count = std::max(newCount, 0);
    return true;
}

int InfoArray::Copy(const InfoArray& source)
{
    if (&source == this) {
        return 1;
    }
    std::unique_ptr<InfoEntry[]> fresh;
    if (source.count > 0) {
        fresh.reset(new (std::nothrow) InfoEntry[static_cast<std::size_t>(source.count)]);
        if (!fresh) {
            return 0;
        }
    }
    for (int i = 0; i < source.count; ++i) {
        const InfoEntry& from = source.entries[i];
        InfoEntry& to = fresh[i];
        // A value count of 0 or -1 gets no buffer but is still copied below, so an empty entry
        // stays marked as empty.
        if (from.valueCount > 0) {
            to.values.reset(new (std::nothrow) std::int64_t[static_cast<std::size_t>(from.valueCount)]);
            if (!to.values) {
                // Returning here destroys fresh along with the value lists copied so far; the
                // array's own entries have not been touched yet.
                return 0;
            }
            std::copy_n(from.values.get(), from.valueCount, to.values.get());
        }
        to.id = from.id;
        to.tag = from.tag;
        to.words[0] = from.words[0];
        to.words[1] = from.words[1];
        to.value = from.value;
        to.valueCount = from.valueCount;
    }
    entries = std::move(fresh);
    count = std::max(source.count, 0);
    return 1;
}
