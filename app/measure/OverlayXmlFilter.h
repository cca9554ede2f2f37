#pragma once

#include "platform/xml/XmlFilter.h"

// The overlay reader's filter: the "info" blocks hold measured values for other programs, and
// never reach the reader.
class OverlayXmlFilter : public XmlFilter {
public:
    bool AcceptElement(std::string_view name) override { return name != "info"; }
};
