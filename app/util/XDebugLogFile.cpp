#include "app/util/XDebugLogFile.h"

#include "Toolkit/Common/TKCriticalSectionAutoBlock.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

namespace {

std::atomic<XDebugLogFile*>& Current()
{
    static std::atomic<XDebugLogFile*> current{nullptr};
    return current;
}

TKDefaults& Defaults()
{
    static TKDefaults defaults;
    return defaults;
}

std::unique_ptr<XDebugLogFile>& DebugLog()
{
    static std::unique_ptr<XDebugLogFile> log;
    return log;
}

} // namespace

XDebugLogFile::XDebugLogFile(const TKFileName& name) : TKLogFile(name)
{
    Current().store(this);
}

XDebugLogFile::~XDebugLogFile()
{
    XDebugLogFile* self = this;
    Current().compare_exchange_strong(self, nullptr);
}

XDebugLogFile* XDebugLogFile::Instance()
{
    return Current().load();
}

std::int64_t XDebugLogFile::Write(const void* data, std::int64_t length)
{
    TKCriticalSectionAutoBlock hold(lock_);
    const auto emit = [this](const void* bytes, std::int64_t size) {
        if (IsOpen()) {
            WriteLocked(bytes, size);
        } else if (size > 0) {
            std::fwrite(bytes, 1, static_cast<std::size_t>(size), stderr);
            std::fflush(stderr);
        }
    };
    if (!started_) {
        started_ = true;
        const std::string banner =
            "\r\n" + std::string(80, '-') + "\r\n>> Log file started at " + TimeStampText() + "\r\n";
        emit(banner.data(), static_cast<std::int64_t>(banner.size()));
    }
    emit(data, length);
    return length;
}

const TKDefaults& TKGetDefaults()
{
    return Defaults();
}

void TKCreateDebugLog(const TKFileName& name)
{
    DebugLog().reset();
    DebugLog() = std::make_unique<XDebugLogFile>(name);
    if (name.IsEmpty()) {
        return;
    }
    const TKFileName folder(name.GetDirectory());
    if (!folder.IsEmpty() && !folder.DirectoryExists()) {
        std::error_code ec;
        std::filesystem::create_directory(folder.GetPath().Narrow(), ec);
    }
    DebugLog()->OpenLogFile();
}

void TKInitOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        TKCreateDebugLog(TKFileName());
        for (std::int32_t& entry : Defaults().entries) {
            entry = 1;
        }
        Defaults().tag = TKDefaults::kTag;
    });
}
