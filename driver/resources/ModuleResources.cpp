/*
 * Embeds the resource files in the module while it is being assembled and finds them again by id.
 * The one list of ids and file names is expanded three times, into assembly, symbol declarations
 * and table rows, so a new resource needs only a list entry and its file.
 */
#include "driver/resources/ModuleResources.h"

#include <array>

// VYK_DRIVER_RESOURCE_DIR (set by the build) names the folder of the resource files.
#define VYK_RESOURCE_FILES(X)                                                                    \
    X(101, "101.bit") X(102, "102.bit") X(103, "103.bit") X(104, "104.bit") X(105, "105.bit")       \
    X(106, "106.hex") X(107, "107.hex") X(108, "108.hex") X(109, "109.hex") X(110, "110.hex")       \
    X(111, "111.hex") X(112, "112.bit") X(113, "113.hex") X(114, "114.bit") X(115, "115.afwp")      \
    X(116, "116.afwp") X(117, "117.afwp") X(118, "118.afwp") X(119, "119.afwp") X(120, "120.afwp")  \
    X(121, "121.afwp") X(122, "122.afwp") X(123, "123.afwp") X(124, "124.afwp") X(125, "125.afwp")

// Each file is assembled into read-only data between a begin and an end label, hidden from
// the module's exported names.
#define VYK_EMBED(id, file)                                                                      \
    asm(".pushsection .rodata.vyk_resource_" #id ",\"a\"\n"                                      \
        ".balign 16\n"                                                                           \
        ".hidden vyk_resource_" #id "_begin\n"                                                   \
        ".hidden vyk_resource_" #id "_end\n"                                                     \
        "vyk_resource_" #id "_begin:\n"                                                          \
        ".incbin \"" VYK_DRIVER_RESOURCE_DIR "/" file "\"\n"                                     \
        "vyk_resource_" #id "_end:\n"                                                            \
        ".popsection\n");
// For id 101 this creates the labels vyk_resource_101_begin and vyk_resource_101_end. A missing
// file stops the build, and a changed one takes effect only when this source is assembled again.
// Each block restores the previous section, so the code that follows is not placed among the
// resources.
VYK_RESOURCE_FILES(VYK_EMBED)

#define VYK_DECLARE(id, file) extern const uint8_t vyk_resource_##id##_begin[], vyk_resource_##id##_end[];
extern "C" {
// C linkage keeps these names exactly equal to the labels in the assembly.
VYK_RESOURCE_FILES(VYK_DECLARE)
}

namespace vyk::driver {

namespace {

// One embedded file; end is one past its last byte, so end - begin is the size.
struct Resource {
    int32_t id;
    const uint8_t* begin;
    const uint8_t* end;
};

#define VYK_ROW(id, file) Resource{id, vyk_resource_##id##_begin, vyk_resource_##id##_end},
// The array's length is deduced from the rows and follows the list by itself.
const std::array kResources = {VYK_RESOURCE_FILES(VYK_ROW)};

}  // namespace

std::span<const uint8_t> ModuleResource(int32_t id)
{
    for (const Resource& resource : kResources) {
        if (resource.id == id) {
            // A view of the module's own read-only data: nothing is copied, and it holds as long
            // as the module stays loaded.
            return {resource.begin, resource.end};
        }
    }
    return {};
}

}  // namespace vyk::driver
