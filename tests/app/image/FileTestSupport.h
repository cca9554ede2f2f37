#pragma once

#include "app/image/ImgByteSource.h"
#include "app/util/ErrorTable.h"
#include "app/util/UserPrompt.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vyk::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct ToolRun {
    int exitCode = -1;
    std::string output;
};

// Runs a peer tool through the shell; standard error joins the output.
inline ToolRun RunTool(const std::string& command)
{
    ToolRun run;
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[512];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.output.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline std::string Quote(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

class MemorySink final : public ImgByteSink {
public:
    void Write(std::span<const std::uint8_t> bytes) override { data.insert(data.end(), bytes.begin(), bytes.end()); }
    Bytes data;
};

inline void PutU16(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PutU32(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    PutU16(bytes, offset, value & 0xFFFF);
    PutU16(bytes, offset + 2, value >> 16);
}

inline std::uint32_t GetU32(const Bytes& bytes, std::size_t offset)
{
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8
           | static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// A temporary folder, message boxes caught instead of shown, and the last error cleared.
class ImageFileTest : public ::testing::Test {
protected:
    ImageFileTest()
    {
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            return kPromptOk;
        });
        ClearLastErrorCode();
    }
    ~ImageFileTest() override { SetPromptHandler({}); }

    std::string PathOf(const std::string& name) const { return (folder / name).string(); }

    TempFolder folder;
    std::vector<std::string> prompts;
};

}  // namespace vyk::test
