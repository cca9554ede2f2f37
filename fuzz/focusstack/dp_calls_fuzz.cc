// Decodes the input into a sequence of dp calls on up to three stacks and checks that every call
// answers one of the library's codes. Images stay alive and unchanged until the input ends, as the
// interface asks of its clients.
#include "focusstack/deptaris.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

namespace {

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint32_t word()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v = v << 8 | byte();
        }
        return v;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

struct Geometry {
    uint32_t width = 0, height = 0, planes = 0, type = 0;
};

int32_t abortAt = -1;
bool Progress(int32_t index, int32_t)
{
    return index == abortAt;
}

void Check(int32_t code)
{
    if (code < OKOK || code > INTERNALERROR) {
        __builtin_trap();
    }
}

size_t ElementSize(uint32_t type)
{
    return type == dtUINT8 ? 1 : type == dtUINT16 || type == dtINT16 ? 2 : type == dtFLOAT ? 4 : 8;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    DpHandle handles[3] = {};
    Geometry geometry[3];
    std::vector<DpHandle> stale;
    std::deque<std::vector<uint8_t>> images;
    for (int steps = 0; steps < 64 && !in.done(); ++steps) {
        const uint8_t op = in.byte();
        const size_t k = in.byte() % 3;
        DpHandle& h = handles[k];
        switch (op % 16) {
        case 0:
            if (h) {
                const DpHandle copy = h;
                Check(dpClose(h));
                stale.push_back(copy);
            }
            Check(dpInit(&h));
            geometry[k] = {};
            break;
        case 1: {
            const Geometry g{in.byte() % 41u, in.byte() % 41u, in.byte() % 4u, in.byte() % 11u};
            const auto mask = static_cast<int32_t>(in.word());
            const int32_t code = dpSetImageSize(h, g.width, g.height, g.planes, mask, g.type);
            Check(code);
            if (code == OKOK) {
                geometry[k] = g;
            }
            break;
        }
        case 2: {
            const Geometry& g = geometry[k];
            std::vector<uint8_t>& image = images.emplace_back(size_t{g.width} * g.height * g.planes * ElementSize(g.type));
            const uint8_t seed = in.byte();
            for (size_t i = 0; i < image.size(); ++i) {
                image[i] = static_cast<uint8_t>(seed * (i + 1) ^ (i >> 3));
            }
            Check(dpAddImage(h, in.byte() % 8 ? image.data() : nullptr));
            break;
        }
        case 3: {
            const uint32_t left = in.byte() % 48, top = in.byte() % 48, width = in.byte() % 48, height = in.byte() % 48;
            const size_t bytes = size_t{in.byte()} * 64;
            std::vector<uint8_t> buffer(bytes);
            abortAt = in.byte() % 6 - 1;
            const uint8_t mode = in.byte();
            Check(dpGetSharpImage(h, mode % 4 ? buffer.data() : nullptr, static_cast<uint32_t>(bytes),
                                  mode & 4 ? 0xFFFFFFF0u + left : left, top, width, height, mode & 8 ? Progress : nullptr));
            break;
        }
        case 4: Check(dpResetSharpImage(h)); break;
        case 5: Check(dpResetAlignment(h)); break;
        case 6: Check(dpDelAllImages(h)); break;
        case 7: Check(dpDelLastImage(h)); break;
        case 8: Check(dpUndoLastImage(h)); break;
        case 9: {
            const DpHandle copy = h;
            Check(dpClose(h));
            stale.push_back(copy);
            break;
        }
        case 10:
            for (const DpHandle handle : handles) {
                stale.push_back(handle);
            }
            Check(dpCloseAll());
            break;
        case 11: {
            const uint32_t id = in.byte() % 9, type = in.byte() % 11;
            uint8_t value[8];
            for (uint8_t& b : value) {
                b = in.byte() % 4 ? in.byte() % 24 : in.byte();
            }
            Check(dpSetValue(h, id, type, in.byte() % 8 ? value : nullptr));
            break;
        }
        case 12: {
            uint8_t value[8] = {};
            Check(dpGetValue(h, in.byte() % 9, in.byte() % 11, in.byte() % 8 ? value : nullptr));
            break;
        }
        case 13: {
            int32_t dx = 0, dy = 0;
            double quality = 0;
            Check(dpGetAlignment(h, in.byte() % 6, in.byte() % 8 ? &dx : nullptr, &dy, &quality));
            break;
        }
        case 14: {
            int32_t length = -1;
            const int32_t code = dpGetErrorMsgSize(h, &length);
            Check(code);
            if (code == OKOK) {
                std::vector<char> text(static_cast<size_t>(length) + 1, '#');
                Check(dpGetErrorMsg(h, text.data()));
                if (text.back() != '\0' || std::strlen(text.data()) != static_cast<size_t>(length)) {
                    __builtin_trap();
                }
            }
            break;
        }
        default: {
            const DpHandle handle = stale.empty() ? in.word() : stale[in.byte() % stale.size()];
            int32_t length = 0;
            const int32_t code = dpGetErrorMsgSize(handle, &length);
            Check(code);
            bool live = false;
            for (const DpHandle open : handles) {
                live = live || (open != 0 && open == handle);
            }
            if (code != INVALIDHANDLE && !live) {
                __builtin_trap(); // a stale handle reached a stack
            }
            break;
        }
        }
    }
    Check(dpCloseAll());
    return 0;
}
