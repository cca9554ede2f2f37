#pragma once
// The form the colour-tone line's row kernels take: the widest this processor runs unless a
// caller asks for another (the tests run each form on the same input and compare).
#include "gravimund_export.h"
#include "imaging/base/SimdDispatch.h"

namespace gravimund::demosaic {

GRAVIMUND_API simd::Form KernelForm() noexcept;
// Every later run takes this form; one the processor cannot run falls back to a narrower one.
GRAVIMUND_API void UseKernelForm(simd::Form form) noexcept;

// The kernel of the form in use; a kernel without a 512-bit form takes its AVX2 one for it.
template <typename Kernel> Kernel ChooseKernel(Kernel plain, Kernel avx2) noexcept
{
    return simd::Choose(KernelForm(), plain, avx2);
}

template <typename Kernel> Kernel ChooseKernel(Kernel plain, Kernel avx2, Kernel avx512) noexcept
{
    return simd::Choose(KernelForm(), plain, avx2, avx512);
}

} // namespace gravimund::demosaic
