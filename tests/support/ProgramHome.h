#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace vyk::test {

// A home of its own for a test program that runs the application: HOME, the per-user data,
// settings and runtime folders (the runtime folder private), the shared data and pictures
// folders, all below one new temporary folder that goes with the object. No simulator
// configuration file is named.
class ProgramHome {
public:
    explicit ProgramHome(const std::string& prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            return;
        path_ = pattern;
        const auto set = [](const char* name, const std::filesystem::path& value) { ::setenv(name, value.c_str(), 1); };
        set("HOME", path_);
        set("XDG_DATA_HOME", path_ / "data");
        set("XDG_CONFIG_HOME", path_ / "config");
        set("XDG_RUNTIME_DIR", path_ / "runtime");
        set("VYK_SHARED_DATA", path_ / "shared");
        set("XDG_PICTURES_DIR", Pictures());
        std::filesystem::create_directories(path_ / "runtime");
        std::filesystem::permissions(path_ / "runtime", std::filesystem::perms::owner_all);
        std::filesystem::create_directories(path_ / "shared");
        std::filesystem::create_directories(Pictures());
        ::unsetenv("VYK_SIM_CONFIG");
    }
    ~ProgramHome()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    ProgramHome(const ProgramHome&) = delete;
    ProgramHome& operator=(const ProgramHome&) = delete;

    bool IsMade() const { return !path_.empty(); }
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path Pictures() const { return path_ / "pictures"; }

private:
    std::filesystem::path path_;
};

} // namespace vyk::test
