#pragma once
// One run-time choice per kernel between its plain C++ form and a form built for a wider
// instruction set ([[gnu::target("avx2")]] on the same body, or intrinsics). The plain form
// stays the reference: tests run every form on the same input and compare byte for byte.
// Header only, so each library that includes it decides for itself.

namespace gravimund::simd {

// Avx2 stands for the instruction sets that came with it (BMI1 too, which some kernels use).
// Avx512 (foundation, byte/word, double/quad word and 128/256-bit forms) is asked for only by
// kernels that have such a form; a kernel without one takes its AVX2 form for it.
enum class Form { Plain, Avx2, Avx512 };

// The widest form every kernel runs on this processor (AVX2 at most), found once per library.
inline Form BestForm() noexcept
{
    static const Form form =
        __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") ? Form::Avx2 : Form::Plain;
    return form;
}

// The widest form this processor runs, AVX-512 included.
inline Form WidestForm() noexcept
{
    static const Form form = BestForm() == Form::Avx2 && __builtin_cpu_supports("avx512f") &&
                                     __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
                                     __builtin_cpu_supports("avx512vl")
                                 ? Form::Avx512
                                 : BestForm();
    return form;
}

// The kernel of the asked form; a form this processor cannot run falls back to the next
// narrower one, down to the plain one, so a test may ask for every form on any machine.
template <typename Kernel>
Kernel Choose(Form form, Kernel plain, Kernel avx2) noexcept
{
    return form != Form::Plain && BestForm() == Form::Avx2 ? avx2 : plain;
}

template <typename Kernel>
Kernel Choose(Form form, Kernel plain, Kernel avx2, Kernel avx512) noexcept
{
    return form == Form::Avx512 && WidestForm() == Form::Avx512 ? avx512 : Choose(form, plain, avx2);
}

// The best kernel for this processor.
template <typename Kernel>
Kernel Choose(Kernel plain, Kernel avx2) noexcept
{
    return Choose(BestForm(), plain, avx2);
}

}  // namespace gravimund::simd
