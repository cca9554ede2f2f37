/*
 * Checks the XML writer from three sides: values written come back equal through XmlDocument, a
 * seek backwards discards what followed, and input XML cannot represent is refused. Each test gets
 * its own folder and writer from the fixture. Files are closed before they are read back or handed
 * to xmllint, so the checks see the finished bytes.
 */
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlWriteFile.h"

#include "XmlTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class XmlWriteFileTest : public testing::Test {
protected:
    XmlTempFolder folder;
    // Built from folder, which must therefore stay declared above it; folder is also destroyed
    // last, after file.
    std::string path = folder.File("out.xml");
    XmlWriteFile file;
};

TEST_F(XmlWriteFileTest, WhatIsWrittenReadsBack)
{
    const float floats[] = {0.1f, 1.0f / 3.0f, 1.17549435e-38f, 3.40282347e38f, -0.0f, 123456789.0f};
    // A parser turns a literal CR LF into a single LF, so the CR comes back only if it was written
    // as a character reference.
    const std::string text = "a&b<c>\"d\" 'e' \r\n\t\xC3\xA4";
    ASSERT_TRUE(file.OpenXml(path));
    ASSERT_GT(file.WriteUTF8String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"), 0);
    ASSERT_TRUE(file.WriteStartTag(0, "root", "type", "x\"<&"));
    ASSERT_TRUE(file.WriteNode(1, "text", text.c_str(), 0));
    ASSERT_TRUE(file.WriteNode(1, "int", std::numeric_limits<int>::min()));
    ASSERT_TRUE(file.WriteNode(1, "ulong", 4294967295ul));
    for (float f : floats)
        ASSERT_TRUE(file.WriteNode(1, "float", f));
    ASSERT_TRUE(file.WriteNode(1, "empty", nullptr, 1));
    ASSERT_TRUE(file.WriteEndTag(0, "root"));
    ASSERT_TRUE(file.Close());
    EXPECT_TRUE(XmllintAccepts(path));

    XmlDocument doc;
    ASSERT_EQ(doc.Parse(path, {}), XmlDocument::kOk) << doc.LastError();
    EXPECT_EQ(doc.Root().GetSafeNodeAttrValue(), "x\"<&");
    XmlNode node = doc.Root().GetFirstChild();
    EXPECT_EQ(node.GetSafeNodeValue(), text);
    node = node.GetNextSibling();
    int i = 0;
    EXPECT_TRUE(node.GetSafeNodeContent("int", i));
    EXPECT_EQ(i, std::numeric_limits<int>::min());
    node = node.GetNextSibling();
    unsigned long u = 0;
    EXPECT_TRUE(node.GetSafeNodeContent("ulong", u));
    EXPECT_EQ(u, 4294967295ul);
    for (float expected : floats) {
        node = node.GetNextSibling();
        // 7 is not among the floats, so a call that leaves f untouched fails the comparison.
        float f = 7;
        EXPECT_TRUE(node.GetSafeNodeContent("float", f));
        EXPECT_EQ(f, expected);
        // -0.0f equals 0.0f, so only the sign bit shows a lost minus.
        EXPECT_EQ(std::signbit(f), std::signbit(expected));
    }
    EXPECT_EQ(node.GetNextSibling().GetSafeNodeName(), "empty");
    // Level 1 is indented by two spaces, so the indented match starts two bytes earlier.
    EXPECT_EQ(ReadWhole(path).find("  <int>"), ReadWhole(path).find("<int>") - 2);
}

TEST_F(XmlWriteFileTest, RollbackOfALongerElementLeavesNoTrailingBytes)
{
    ASSERT_TRUE(file.OpenXml(path));
    ASSERT_TRUE(file.WriteStartTag(0, "root"));
    const long before = file.GetPosition();
    ASSERT_TRUE(file.WriteStartTag(1, "form", "type", "line"));
    // Over 200 bytes, far longer than what replaces it, so bytes left behind the new end would
    // show in the exact comparison below.
    ASSERT_TRUE(file.WriteNode(2, "markers", std::string(200, '1').c_str(), 1));
    ASSERT_TRUE(file.Seek(before));
    ASSERT_TRUE(file.WriteNode(1, "short", 1));
    ASSERT_TRUE(file.WriteEndTag(0, "root"));
    ASSERT_TRUE(file.Close());
    EXPECT_TRUE(XmllintAccepts(path));
    EXPECT_EQ(ReadWhole(path), "<root>\n  <short>1</short>\n</root>\n");
}

TEST_F(XmlWriteFileTest, WhatXmlCannotHoldIsRefusedUnwritten)
{
    ASSERT_TRUE(file.OpenXml(path));
    EXPECT_FALSE(file.WriteStartTag(0, "1root"));
    EXPECT_FALSE(file.WriteStartTag(0, "a b"));
    EXPECT_FALSE(file.WriteStartTag(0, "root", "x y", "v"));
    EXPECT_FALSE(file.WriteNode(0, "n", "bell\x07", 0));
    // A lead byte with no continuation byte; the next case encodes the surrogate U+D800, which
    // UTF-8 forbids.
    EXPECT_FALSE(file.WriteNode(0, "n", "\xC3", 0));
    EXPECT_FALSE(file.WriteNode(0, "n", "\xED\xA0\x80", 0));
    EXPECT_FALSE(file.WriteNode(0, "", 1));
    EXPECT_LT(file.WriteUTF8String("\xFF"), 0);
    // Still at the start: none of the refused calls left a partial tag behind.
    EXPECT_EQ(file.GetPosition(), 0);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.WriteEndTag(0, "root"));
    EXPECT_FALSE(file.OpenXml(folder.File("no/such/folder.xml")));
}

} // namespace
