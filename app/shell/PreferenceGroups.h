#pragma once

#include <span>

class ProfileFieldIO;
class ProfileFieldWriter;
class VykPreferences;

// The field groups of a profile file, newest first. Each version added its group at the front
// of the file, so a file holds exactly the groups whose version is not above its own.
struct PreferenceGroup;
using PreferenceRule = void (*)(const PreferenceGroup& group, VykPreferences& record, const VykPreferences& defaults);

struct PreferenceGroup {
    // 100 x major + minor.
    int version;
    void (*fields)(ProfileFieldIO& io, VykPreferences& record);
    // What a file older than the group sets; null leaves the record's values.
    PreferenceRule older;
    // What a short read in the group sets.
    PreferenceRule readFailure;
};

std::span<const PreferenceGroup> PreferenceGroups();

// The base block that every version holds after the groups.
void BaseBlockFields(ProfileFieldIO& io, VykPreferences& record);

// Every group the writer's version holds, then the base block.
void WritePreferenceFields(ProfileFieldWriter& writer, VykPreferences& record);
