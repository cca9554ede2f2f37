#pragma once
// The form the colour-tone line's row kernels take: the widest this processor runs unless a
// caller asks for another (the tests run each form on the same input and compare).
#include "gravimund_export.h"
#include "imaging/base/SimdDispatch.h"

namespace gravimund::demosaic {

GRAVIMUND_API simd::Form KernelForm() noexcept;
// Every later run takes this form; one the processor cannot run falls back to the plain one.
GRAVIMUND_API void UseKernelForm(simd::Form form) noexcept;

// The kernel of the form in use.
template <typename Kernel> Kernel ChooseKernel(Kernel plain, Kernel avx2) noexcept
{
    return simd::Choose(KernelForm(), plain, avx2);
}

} // namespace gravimund::demosaic
