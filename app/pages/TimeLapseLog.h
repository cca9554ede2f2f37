#pragma once

#include <cstdio>
#include <functional>
#include <string>

// The timing log "ActualTiming.txt" of image series, in the folder part of the default image
// folder: a header per sequence and one line per image with the moment of its capture, only
// ever appended to (Windows-1252, CR LF).
class TimeLapseLog {
public:
    // The default image folder, asked once when the log is first started.
    explicit TimeLapseLog(std::function<std::string()> picturesPath) : picturesPath_(std::move(picturesPath)) {}
    ~TimeLapseLog() { Close(); }
    TimeLapseLog(const TimeLapseLog&) = delete;
    TimeLapseLog& operator=(const TimeLapseLog&) = delete;

    void Start();
    // The current time becomes the time of the next line that asks for it.
    void MarkTime();
    void WriteLine(const std::string& text, bool useMarkedTime);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    const std::string& GetPath() const { return path_; }

    // The local short date, a blank and "%02i:%02i:%02i:%03i".
    static std::string TimeText();

private:
    void Write(const std::string& text);

    std::function<std::string()> picturesPath_;
    bool pathComputed_ = false;
    std::string path_;
    std::string markedTime_;
    std::FILE* file_ = nullptr;
};
