#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

struct VykLogFont;

// The field-by-field form of a profile file: little-endian integers and doubles, bytes, texts
// (int32 count, then that many UTF-16LE units) and the 92-byte font record. The same field
// lists drive writing and reading through this interface.
class ProfileFieldIO {
public:
    virtual ~ProfileFieldIO() = default;

    // The file's version as 100 x major + minor (332 for "3.32").
    int Version() const { return version_; }
    // The base block in the layout of the 2.8.9.x editions.
    bool Legacy() const { return legacy_; }
    // True once a read came short or a count was out of bounds; later reads do nothing. A
    // field whose read fails keeps its value.
    virtual bool Failed() const = 0;
    virtual bool IsReader() const = 0;

    virtual void Int32(std::int32_t& value) = 0;
    virtual void UInt32(std::uint32_t& value) = 0;
    virtual void UInt16(std::uint16_t& value) = 0;
    virtual void Double(double& value) = 0;
    virtual void Byte(std::uint8_t& value) = 0;
    virtual void Text(std::string& text) = 0;

    // A flag stored as one byte holding 0 or 1.
    void Flag(bool& flag);
    // Five int32, eight bytes and 32 UTF-16 units of face name (NUL-padded).
    void Font(VykLogFont& font);

protected:
    ProfileFieldIO(int version, bool legacy) : version_(version), legacy_(legacy) {}

private:
    int version_;
    bool legacy_;
};

// Appends the fields to a byte string.
class ProfileFieldWriter : public ProfileFieldIO {
public:
    explicit ProfileFieldWriter(int version, bool legacy = false) : ProfileFieldIO(version, legacy) {}

    bool Failed() const override { return false; }
    bool IsReader() const override { return false; }
    void Int32(std::int32_t& value) override;
    void UInt32(std::uint32_t& value) override;
    void UInt16(std::uint16_t& value) override;
    void Double(double& value) override;
    void Byte(std::uint8_t& value) override;
    void Text(std::string& text) override;

    const std::string& Bytes() const { return bytes_; }

private:
    void Put(std::uint64_t value, int size);

    std::string bytes_;
};

// Reads the fields from a stream with `size` bytes left; nothing is read or allocated past its end.
class ProfileFieldReader : public ProfileFieldIO {
public:
    ProfileFieldReader(std::istream& in, std::uint64_t size, int version, bool legacy)
        : ProfileFieldIO(version, legacy), in_(in), remaining_(size)
    {
    }

    bool Failed() const override { return failed_; }
    bool IsReader() const override { return true; }
    void Int32(std::int32_t& value) override;
    void UInt32(std::uint32_t& value) override;
    void UInt16(std::uint16_t& value) override;
    void Double(double& value) override;
    void Byte(std::uint8_t& value) override;
    void Text(std::string& text) override;

    // Reads exactly `size` bytes; false (and failed) when fewer are left.
    bool Read(void* target, std::size_t size);

private:
    bool Get(std::uint64_t& value, int size);

    std::istream& in_;
    std::uint64_t remaining_;
    bool failed_ = false;
};
