/*
 * Opens a resource library, finds its lookup function and answers string and data requests through
 * that one function pointer. Two process-wide pointers, current and shared, tell other code which
 * modules to search; they are atomic, but own nothing.
 */
#include "app/shell/RcModule.h"

#include "app/resources/RcTable.h"

#include <atomic>

namespace {

std::atomic<const RcModule*> currentModule{nullptr};
std::atomic<const RcModule*> sharedModule{nullptr};

} // namespace

RcModule::RcModule(vyk::platform::SharedLibrary library, FindEntry find) : library_(std::move(library)), find_(find) {}

std::unique_ptr<RcModule> RcModule::Load(const std::filesystem::path& folder, std::string_view windowsName)
{
    if (folder.empty() || !folder.is_absolute())
        return nullptr;
    auto library = vyk::platform::SharedLibrary::openIn(folder, vyk::platform::linuxLibraryFileName(windowsName));
    if (!library)
        return nullptr;
    // Looked up before the move below; the pointer leads into the library's code, so library_ has
    // to live as long as find_ is used.
    auto find = reinterpret_cast<FindEntry>(library.symbol("VykRc_Find"));
    if (!find)
        return nullptr;
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<RcModule>(new RcModule(std::move(library), find));
}

std::string RcModule::String(int id) const
{
    const void* data = nullptr;
    uint32_t size = 0;
    // Unlike Entry, size 0 is accepted here and gives an empty string, the same result as a
    // missing id.
    if (!find_(kRcString, id, &data, &size) || !data)
        return {};
    return std::string(static_cast<const char*>(data), size);
}

bool RcModule::Data(int id, const void*& data, uint32_t& size) const
{
    return Entry(kRcData, id, data, size);
}

bool RcModule::Entry(int32_t type, int id, const void*& data, uint32_t& size) const
{
    // Cleared first, so a failed lookup does not leave the caller's old pointer and size in place.
    data = nullptr;
    size = 0;
    return find_(type, id, &data, &size) && data && size > 0;
}

void SetCurrentRcModule(const RcModule* module)
{
    currentModule.store(module);
}

const RcModule* CurrentRcModule()
{
    return currentModule.load();
}

void SetSharedRcModule(const RcModule* module)
{
    sharedModule.store(module);
}

const RcModule* SharedRcModule()
{
    return sharedModule.load();
}
