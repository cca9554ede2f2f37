#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vyk::platform {

// A small settings store in an INI file: [section] headers and key=value lines, the place of
// the registry for the libraries. Section and key names match without regard to case, as
// registry names do, and keep the spelling they were first written with. Values that need it
// are written quoted with backslash escapes, so any text survives a save and load. Safe to
// use from several threads.
class IniSettings {
public:
    IniSettings() = default;
    // Binds the store to a file and loads it when it exists.
    explicit IniSettings(std::filesystem::path file);

    // Replaces the contents with those parsed from INI text; malformed lines are skipped.
    void parse(std::string_view text);
    std::string text() const;

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string string(std::string_view section, std::string_view key, std::string_view fallback = {}) const;
    std::int64_t integer(std::string_view section, std::string_view key, std::int64_t fallback = 0) const;

    void setString(std::string_view section, std::string_view key, std::string_view value);
    void setInteger(std::string_view section, std::string_view key, std::int64_t value);
    bool remove(std::string_view section, std::string_view key);
    bool removeSection(std::string_view section);

    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;

    // Writes the file atomically (a private temporary file renamed over it), mode 0600.
    bool save() const;
    const std::filesystem::path& file() const { return file_; }

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    Section* findSection(std::string_view name);
    const Section* findSection(std::string_view name) const;

    std::filesystem::path file_;
    std::vector<Section> sections_;
    mutable std::mutex mutex_;
};

}  // namespace vyk::platform
