#pragma once
// One run-time choice per kernel between its plain C++ form and a form built for a wider
// instruction set ([[gnu::target("avx2")]] on the same body, or intrinsics). The plain form
// stays the reference: tests run every form on the same input and compare byte for byte.
// Header only, so each library that includes it decides for itself.

namespace gravimund::simd {

// Avx2 stands for the instruction sets that came with it (BMI1 too, which some kernels use).
enum class Form { Plain, Avx2 };

// The widest form this processor runs, found once per library.
inline Form BestForm() noexcept
{
    static const Form form =
        __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") ? Form::Avx2 : Form::Plain;
    return form;
}

// The kernel of the asked form; a form this processor cannot run falls back to the plain one,
// so a test may ask for every form on any machine.
template <typename Kernel>
Kernel Choose(Form form, Kernel plain, Kernel avx2) noexcept
{
    return form == Form::Avx2 && BestForm() == Form::Avx2 ? avx2 : plain;
}

// The best kernel for this processor.
template <typename Kernel>
Kernel Choose(Kernel plain, Kernel avx2) noexcept
{
    return Choose(BestForm(), plain, avx2);
}

}  // namespace gravimund::simd
