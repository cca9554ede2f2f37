#include "app/shell/WorkSignal.h"

namespace {

uint32_t nextToken(uint32_t token)
{
    token <<= 1;
    return token == 0 ? 1 : token;
}

} // namespace

int WorkSignal::Post(bool force)
{
    mutex_.Lock();
    int result = 1;
    if (!suppressed_.load() || force) {
        postToken_ = nextToken(postToken_);
        result = flag_.Set(static_cast<int32_t>(postToken_));
        if (result == 0)
            pending_.fetch_add(1);
    }
    mutex_.Unlock();
    return result;
}

void WorkSignal::Wait()
{
    for (;;) {
        int32_t value = 0;
        if (flag_.Wait(value) == 0) {
            flag_.Clear(static_cast<int32_t>(~waitToken_));
            waitToken_ = nextToken(waitToken_);
            pending_.fetch_sub(1);
            return;
        }
    }
}
