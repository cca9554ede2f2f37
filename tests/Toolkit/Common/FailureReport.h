#pragma once

#include "Toolkit/Common/tk_fault.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

// Makes a T while the given kinds of system object fail: the constructor must write exactly
// the text to standard error and throw std::logic_error carrying it.
template <class T, class... Args>
void ExpectCreateFailureReported(uint32_t faults, const std::string& text, Args... args)
{
    tk_fault_inject(faults);
    ::testing::internal::CaptureStderr();
    std::string message;
    try {
        T object(args...);
    } catch (const std::logic_error& error) {
        message = error.what();
    }
    tk_fault_inject(0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), text);
    EXPECT_EQ(message, text);
}

// Destroys a T while closing fails: the destructor must write the text and throw it, except
// while another exception unwinds, when it writes the text only.
template <class T>
void ExpectCloseFailureReported(const std::string& text)
{
    alignas(T) unsigned char storage[sizeof(T)];
    T* object = new (storage) T;
    tk_fault_inject(TK_FAULT_CLOSE);
    ::testing::internal::CaptureStderr();
    std::string message;
    try {
        object->~T();
    } catch (const std::logic_error& error) {
        message = error.what();
    }
    tk_fault_inject(0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), text);
    EXPECT_EQ(message, text);

    ::testing::internal::CaptureStderr();
    try {
        T unwinding;
        tk_fault_inject(TK_FAULT_CLOSE);
        throw std::runtime_error("first");
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "first");
    }
    tk_fault_inject(0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), text);
}
