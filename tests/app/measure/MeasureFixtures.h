#pragma once

#include "MeasureDoubles.h"

#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <string>

// A parsed document that lives as long as the test needs its nodes.
inline XmlNode ParseForTest(XmlDocument& doc, const std::string& text)
{
    static DropInfo dropInfo;
    doc.SetFilter(&dropInfo);
    EXPECT_EQ(doc.ParseMemory(text.data(), text.size(), {}), XmlDocument::kOk) << doc.LastError() << "\n" << text;
    return doc.Root();
}
