/*
 * Keeps one shared atomic form, starting at the widest, for kernel choices to read.
 */
#include "imaging/demosaic/KernelForm.h"

#include <atomic>

namespace gravimund::demosaic {

namespace {

std::atomic<simd::Form>& Chosen() noexcept
{
    // Initialised on first use, so even another file's static initialiser finds it set.
    static std::atomic<simd::Form> form{simd::WidestForm()};
    return form;
}

} // namespace

simd::Form KernelForm() noexcept
{
    // Relaxed order suffices because the form publishes no other data.
    return Chosen().load(std::memory_order_relaxed);
}

void UseKernelForm(simd::Form form) noexcept
{
    Chosen().store(form, std::memory_order_relaxed);
}

} // namespace gravimund::demosaic
