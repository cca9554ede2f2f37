#pragma once

#include "platform/loader/SharedLibrary.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

// A loaded resource library of ours (shared, language or data library) and its tables.
class RcModule {
public:
    // Loads the library that `windowsName` ("VykRc-ENU.dll") names from an absolute folder;
    // null when it is missing or has no table entry.
    static std::unique_ptr<RcModule> Load(const std::filesystem::path& folder, std::string_view windowsName);

    // String `id`; empty when the library does not hold it.
    std::string String(int id) const;
    // Data block `id`, pointing into the library; false when it has none.
    bool Data(int id, const void*& data, uint32_t& size) const;
    // Entry `id` of table `type` (RcTable.h), pointing into the library; false when it has none.
    bool Entry(int32_t type, int id, const void*& data, uint32_t& size) const;
    // The Linux file name, as messages name it.
    std::string FileName() const { return library_.path().filename().string(); }

private:
    using FindEntry = int (*)(int32_t, int32_t, const void**, uint32_t*);
    RcModule(vyk::platform::SharedLibrary library, FindEntry find);

    vyk::platform::SharedLibrary library_;
    FindEntry find_;
};

// The current resource module: where LoadRcString looks first. Null means the program's own
// English table. The caller keeps the module alive while it is current.
void SetCurrentRcModule(const RcModule* module);
const RcModule* CurrentRcModule();
// The shared resource library, where images and toolbars are looked up after the current
// module; null before it is loaded. The caller keeps it alive while it is set.
void SetSharedRcModule(const RcModule* module);
const RcModule* SharedRcModule();
