#pragma once

#include "app/shell/PreferenceGroups.h"
#include "app/shell/ProfileFields.h"
#include "app/shell/VykPreferences.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

// Profile files of any version, written field by field from the same group table the program
// reads: the header "<prefix> - Version %2i.%02i " with its NUL, the groups the version holds
// and the base block (the 2.8.9.x layout when `legacy`).
inline std::string ProfileHeader(int version, const std::string& prefix = "VELTRONA Brevantoskilund GmbH VykPreferences")
{
    char text[128];
    std::snprintf(text, sizeof text, "%s - Version %2i.%02i ", prefix.c_str(), version / 100, version % 100);
    return std::string(text) + '\0';
}

inline std::string ProfileBody(VykPreferences record, int version, bool legacy = false)
{
    ProfileFieldWriter writer(version, legacy);
    WritePreferenceFields(writer, record);
    return writer.Bytes();
}

inline std::string ProfileFile(const VykPreferences& record, int version, bool legacy = false)
{
    return ProfileHeader(version) + ProfileBody(record, version, legacy);
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives every stored field a value of its own, away from its default: numbers from a running
// count, flags turned over, texts named by the count. Channel wavelengths stay in the table's
// range so that loading keeps them.
class FieldScrambler : public ProfileFieldIO {
public:
    explicit FieldScrambler(int seed) : ProfileFieldIO(332, false), n_(seed) {}

    bool Failed() const override { return false; }
    bool IsReader() const override { return false; }
    void Int32(std::int32_t& value) override { value = 1000 + 7 * ++n_; }
    void UInt32(std::uint32_t& value) override { value = static_cast<std::uint32_t>(2000 + ++n_); }
    void UInt16(std::uint16_t& value) override
    {
        if (value != 0)
            value = static_cast<std::uint16_t>(u'a' + ++n_ % 26);
    }
    void Double(double& value) override { value = 0.25 + ++n_; }
    void Byte(std::uint8_t& value) override { value = value ? 0 : 1; }
    void Text(std::string& text) override { text = "text " + std::to_string(++n_); }

    static VykPreferences Scrambled(int seed)
    {
        VykPreferences record;
        FieldScrambler scrambler(seed);
        for (const PreferenceGroup& group : PreferenceGroups())
            group.fields(scrambler, record);
        BaseBlockFields(scrambler, record);
        for (int i = 0; i < 5; ++i)
            record.channels[static_cast<std::size_t>(i)].SetWavelength(420 + 50 * i + seed % 7);
        record.zoomCode = 3;
        return record;
    }

private:
    int n_;
};
