#pragma once
// The numbered parameter sets of the raw-processing facade: each set's number, default name and
// the numbers of integers and doubles it uses, the ids that address a set under another number,
// and the fixed orders in which the sets are listed, searched by name and stored in lists.
#include <span>

namespace gravimund {

struct ParameterSetEntry {
    int id;
    // Null for the sets that have no name.
    const char* defaultName;
    int ints;
    int doubles;
};

inline constexpr char kUnknownParameterName[] = "ID_UNBEKANNT_PRM";
// What GetParameterLen answers for every id that is no named set.
inline constexpr int kOtherIdInts = 40;
inline constexpr int kOtherIdDoubles = 20;

// The set an id addresses, aliases resolved; null for control ids and unknown ids.
const ParameterSetEntry* FindParameterSet(int id);
// The named sets, in the order of the id list and of the search by name.
std::span<const int> NamedParameterSets();
// The sets that ExportParameterSaetze and ImportParameterSaetze cover, in their order.
std::span<const int> StoredParameterSets();

}  // namespace gravimund
