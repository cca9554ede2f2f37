#include "app/pages/TimeLapseLog.h"

#include "app/shell/StandInRecord.h"
#include "app/util/CodePage.h"
#include "app/util/TimeTexts.h"

#include <cstdio>

void TimeLapseLog::Start()
{
    RecordStandIn("TimeLapseLog::Start");
    if (!pathComputed_) {
        const std::string pictures = picturesPath_ ? picturesPath_() : std::string();
        const size_t slash = pictures.find_last_of("/\\");
        path_ = (slash == std::string::npos ? std::string() : pictures.substr(0, slash + 1)) + "ActualTiming.txt";
        pathComputed_ = true;
    }
    if (!file_)
        file_ = std::fopen(path_.c_str(), "ab");
    if (file_)
        Write("\nCapture sequence started " + TimeText() + "\n");
}

void TimeLapseLog::MarkTime()
{
    RecordStandIn("TimeLapseLog::MarkTime");
    markedTime_ = TimeText();
}

void TimeLapseLog::WriteLine(const std::string& text, bool useMarkedTime)
{
    RecordStandIn("TimeLapseLog::WriteLine(" + text + "," + std::to_string(useMarkedTime) + ")");
    if (file_)
        Write(text + ": " + (useMarkedTime ? markedTime_ : TimeText()) + "\n");
}

void TimeLapseLog::Close()
{
    if (!file_)
        return;
    RecordStandIn("TimeLapseLog::Close");
    std::fclose(file_);
    file_ = nullptr;
}

void TimeLapseLog::Write(const std::string& text)
{
    const std::string bytes = WithCrLf(EncodeCodePage(text, kAnsiCodePage));
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
    std::fflush(file_);
}

std::string TimeLapseLog::TimeText()
{
    std::string text;
    FormatTimeStamp(text, 0);
    return text;
}
