#include "imaging/algorithms/BeschreibungsZeilenKopieren.h"

#include <cstddef>
#include <cstring>

int BeschreibungsZeilenKopieren(int capacity, int* length, char* text, int count, int stride, const char* lines)
{
    int written = 0;
    if (capacity >= 1 && text != nullptr) {
        for (int i = 0; i < count && lines != nullptr; ++i) {
            const char* line = lines + static_cast<std::ptrdiff_t>(i) * stride;
            // A line never reaches past its slot of the table.
            const size_t size = stride > 0 ? strnlen(line, static_cast<size_t>(stride)) : std::strlen(line);
            if (static_cast<long long>(written) + static_cast<long long>(size) + 1 >= capacity)
                break;
            std::memcpy(text + written, line, size);
            written += static_cast<int>(size);
            text[written++] = '\n';
        }
        text[written] = '\0';
    }
    if (length != nullptr)
        *length = written;
    return 0;
}
