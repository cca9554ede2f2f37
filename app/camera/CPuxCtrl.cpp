#include "app/camera/CPuxCtrl.h"

#include <atomic>

namespace {
std::atomic<CPuxCtrl*> g_wrapper{nullptr};
}

CPuxCtrl* CPuxCtrl::GetInstance()
{
    return g_wrapper.load();
}

void CPuxCtrl::SetInstance(CPuxCtrl* wrapper)
{
    g_wrapper.store(wrapper);
}

bool CPuxCtrl::SetProcessingIndex(const puxImg*)
{
    return inDanger;
}

bool CPuxCtrl::IsBufferOverwritten(const puxImg*)
{
    return overwritten;
}
