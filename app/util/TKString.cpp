#include "app/util/TKString.h"

#include "app/util/Unicode.h"

TKString::TKString(const char* narrow) : wide_(narrow ? Utf8ToWide(narrow) : std::wstring()) {}

TKString::TKString(const wchar_t* wide) : wide_(wide ? wide : L"") {}

TKString& TKString::operator=(const TKString& other)
{
    if (this != &other) {
        wide_ = other.wide_;
        narrow_.clear();
        narrowMade_ = false;
    }
    return *this;
}

void TKString::MakeNarrow() const
{
    if (!narrowMade_) {
        narrow_ = WideToUtf8(wide_);
        narrowMade_ = true;
    }
}

const char* TKString::Narrow() const
{
    MakeNarrow();
    return narrow_.c_str();
}

std::size_t TKString::NarrowLength() const
{
    MakeNarrow();
    return narrow_.size();
}
