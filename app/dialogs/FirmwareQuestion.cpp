#include "app/dialogs/FirmwareQuestion.h"

#include "app/shell/InstalledHook.h"

namespace {

InstalledHook<FirmwareQuestion>& Question()
{
    static InstalledHook<FirmwareQuestion> hook;
    return hook;
}

} // namespace

void SetFirmwareQuestion(FirmwareQuestion question)
{
    Question().Set(std::move(question));
}

FirmwareChoice AskFirmwareUpdate()
{
    const FirmwareQuestion question = Question().Get();
    return question ? question() : FirmwareChoice{};
}
