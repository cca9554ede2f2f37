#pragma once

#include <initializer_list>
#include <string>
#include <vector>

// printf-style formatting in the C locale, whatever locale the program runs in.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reads numbers one after another as scanf's "%d%n" and "%G%n" do: blanks before each and a
// plus sign allowed, each read advancing past what it consumed. A failed read consumes nothing.
class NumberScanner {
public:
    explicit NumberScanner(std::string text)
        : text_(std::move(text)), p_(text_.data()), end_(text_.data() + text_.size())
    {
    }
    NumberScanner(const NumberScanner&) = delete;
    NumberScanner& operator=(const NumberScanner&) = delete;
    bool Int(int& out);
    bool Float(float& out);

private:
    template <typename T> bool Read(T& out);

    std::string text_;
    const char* p_;
    const char* end_;
};

// Reads whitespace-separated ints as "%d %d ..." does: each target in turn; false when one is
// missing or out of range. Text after the last one is ignored.
bool ScanInts(const std::string& text, std::initializer_list<int*> targets);

// Reads numbers one after another as repeated "%G%n" does, from the start of `text`, until
// `count` are read; false when one is missing or unreadable. Text after them is ignored.
bool ScanFloats(const std::string& text, std::size_t count, std::vector<float>& out);
// How many whitespace-separated words `text` holds, counting no further than `limit`.
std::size_t CountWords(const std::string& text, std::size_t limit);
