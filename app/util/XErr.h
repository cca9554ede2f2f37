#pragma once

#include <stdexcept>
#include <string>

// The toolkit's error exceptions: XErr <- XOSErr (with the system's error code) <- XFileErr
// <- XFileOpenErr.
class XErr : public std::runtime_error {
public:
    explicit XErr(const std::string& text = "X runtime error") : std::runtime_error(text) {}
};

class XOSErr : public XErr {
public:
    explicit XOSErr(int osError, const std::string& text = "X runtime error") : XErr(text), osError_(osError) {}
    int OSError() const { return osError_; }

private:
    int osError_;
};

class XFileErr : public XOSErr {
public:
    explicit XFileErr(int osError, const std::string& text = "file io error") : XOSErr(osError, text) {}
};

class XFileOpenErr : public XFileErr {
public:
    explicit XFileOpenErr(int osError, const std::string& text = "file open error") : XFileErr(osError, text) {}
};
