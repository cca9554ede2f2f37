#pragma once

#include <exception>

// Shows an exception that ended an image operation in its own error box, without waiting.
void ReportImageException(const std::exception& error);
