#pragma once

#include <cstddef>
#include <string>

// The toolkit's wide string. Its narrow form is UTF-8, the platform's encoding of paths and
// program text; it is made on demand and kept until the text changes.
class TKString {
public:
    // The separator of path texts.
    struct SeparatorTag {};

    TKString() = default;
    explicit TKString(const char* narrow);
    explicit TKString(const wchar_t* wide);
    explicit TKString(std::wstring wide) : wide_(std::move(wide)) {}
    // The single separator "/".
    explicit TKString(SeparatorTag) : wide_(L"/") {}
    TKString(const TKString& other) : wide_(other.wide_) {}
    TKString& operator=(const TKString& other);
    virtual ~TKString() = default;

    const std::wstring& Wide() const { return wide_; }
    const char* Narrow() const;
    std::size_t NarrowLength() const;
    bool IsEmpty() const { return wide_.empty(); }

    bool operator==(const TKString& other) const { return wide_ == other.wide_; }

private:
    void MakeNarrow() const;

    std::wstring wide_;
    mutable std::string narrow_;
    mutable bool narrowMade_ = false;
};
