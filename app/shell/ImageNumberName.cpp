#include "app/shell/ImageNumberName.h"

#include <cctype>
#include <charconv>

int ImageNumberOfName(std::string name)
{
    if (const size_t ovl = name.find("_ovl"); ovl != std::string::npos)
        name.erase(ovl, 4);
    const size_t underscore = name.rfind('_');
    if (underscore == std::string::npos)
        return -1;
    const size_t dot = name.find('.', underscore + 1);
    const std::string digits =
        name.substr(underscore + 1, dot == std::string::npos ? std::string::npos : dot - underscore - 1);
    size_t start = 0;
    while (start < digits.size() && std::isspace(static_cast<unsigned char>(digits[start])))
        ++start;
    int value = 0;
    const char* first = digits.data() + start;
    if (start < digits.size() && digits[start] == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, digits.data() + digits.size(), value);
    return error == std::errc() && end != first ? value : -1;
}
