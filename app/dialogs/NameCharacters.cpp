#include "app/dialogs/NameCharacters.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::string_view kRefused[] = {
    " ", ",", ".", "#", ":", ";", "*", "~", "'", "\xC2\xB0", "^", "!", "\xC2\xA7", "$", "%", "&", "/", "(", ")",
    "=", "?", "\xC3\x9F", "\\", "`", "\xC2\xB4", ">", "<", "|", "@", "\xE2\x82\xAC", "\n", "\t"};

} // namespace

bool HasRefusedNameCharacter(std::string_view name, bool hyphenAndPlus)
{
    if (hyphenAndPlus && name.find_first_of("-+") != std::string_view::npos)
        return true;
    return std::any_of(std::begin(kRefused), std::end(kRefused),
                       [name](std::string_view refused) { return name.find(refused) != std::string_view::npos; });
}
