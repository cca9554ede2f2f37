#include "app/image/ImgExceptionReport.h"

#include "app/util/UserPrompt.h"

void ReportImageException(const std::exception& error)
{
    PromptRequest request;
    request.text = error.what();
    request.icon = PromptIcon::Error;
    request.wait = false;
    ShowPrompt(request);
}
