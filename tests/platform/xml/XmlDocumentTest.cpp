/*
 * Parses short XML texts from files and from memory and checks the result code, the nodes reached
 * and what is left after a failure. A schema path makes the parse validate, while an empty one
 * skips that step; a filter set beforehand then removes elements from the validated document.
 * Nodes are walked from Root() by first child and next sibling, and a step past the end gives a
 * null node that can still be queried.
 */
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlFilter.h"

#include "XmlTestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Requires one info followed by at least one integer value, as minOccurs defaults to 1. Since info
// has no type, it may hold text or child elements alike.
constexpr const char* kSchema = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="root">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="info"/>
        <xs:element name="value" type="xs:int" maxOccurs="unbounded"/>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

// Turns away elements of exactly one name and accepts the others. The document is given a pointer
// to it, so it has to outlive the parse.
class DropNamed : public XmlFilter {
public:
    explicit DropNamed(std::string name) : name_(std::move(name)) {}
    bool AcceptElement(std::string_view name) override { return name != name_; }

private:
    std::string name_;
};

class XmlDocumentTest : public testing::Test {
protected:
    XmlTempFolder folder;
    // Must stay below folder: members are initialised in order of declaration, and this one writes
    // into that folder.
    std::string schema = folder.Write("test.xsd", kSchema);
};

TEST_F(XmlDocumentTest, ValidDocumentWalksElementsOnly)
{
    // The comment and the white space between elements are there to be skipped: the first child
    // has to be info, and its next sibling value.
    const std::string path =
        folder.Write("a.xml", "<root><!-- note --><info>x &amp; y</info>\n  <value>12</value><value>7</value></root>");
    XmlDocument doc;
    ASSERT_EQ(doc.Parse(path, schema), XmlDocument::kOk) << doc.LastError();
    const XmlNode info = doc.Root().GetFirstChild();
    EXPECT_EQ(info.GetSafeNodeName(), "info");
    EXPECT_EQ(info.GetSafeNodeValue(), "x & y");
    int value = 0;
    EXPECT_TRUE(info.GetNextSibling().GetSafeNodeContent("value", value));
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(info.GetNextSibling().GetNextSibling().GetSafeNodeContent("value", value));
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(info.GetNextSibling().GetNextSibling().GetNextSibling().IsNull());
}

TEST_F(XmlDocumentTest, FailuresLeaveNoDocument)
{
    // In turn: root is never closed; the required value is missing; a value isn't an integer; byte
    // 0xC3 opens a two-byte UTF-8 sequence that 0x28 can't continue; the encoding is unknown; the
    // file is empty.
    const struct {
        const char* text;
        int result;
    } cases[] = {
        {"<root><info/><value>1</value>", XmlDocument::kNotWellFormed},
        {"<root><info/></root>", XmlDocument::kNotValid},
        {"<root><info/><value>x</value></root>", XmlDocument::kNotValid},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><info>\xC3\x28</info><value>1</value></root>",
         XmlDocument::kNotWellFormed},
        {"<?xml version=\"1.0\" encoding=\"no-such-code\"?><root><info/><value>1</value></root>",
         XmlDocument::kNotWellFormed},
        {"", XmlDocument::kNotWellFormed},
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        EXPECT_EQ(doc.Parse(folder.Write("bad.xml", c.text), schema), c.result) << c.text;
        EXPECT_TRUE(doc.Root().IsNull());
    }
    XmlDocument doc;
    EXPECT_EQ(doc.Parse(folder.File("missing.xml"), schema), XmlDocument::kFileUnreadable);
    EXPECT_EQ(doc.Parse(folder.Write("ok.xml", "<root><info/><value>1</value></root>"), folder.File("none.xsd")),
              XmlDocument::kSchemaUnusable);
}

TEST_F(XmlDocumentTest, ExternalEntitiesAndDtdsAreNeverRead)
{
    // Both files really exist, so the empty results below can't come from a failed lookup.
    folder.Write("secret.txt", "SECRET");
    folder.Write("defaults.dtd", "<!ATTLIST info leaked CDATA \"SECRET\">");
    const std::string path = folder.Write(
        "hostile.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE root SYSTEM \"" + folder.File("defaults.dtd") +
                           "\" [<!ENTITY leak SYSTEM \"" + folder.File("secret.txt") +
                           "\"> <!ENTITY remote SYSTEM \"http://192.0.2.1/x\">]>\n"
                           "<root><info>&leak;&remote;</info><value>1</value></root>");
    XmlDocument doc;
    ASSERT_EQ(doc.Parse(path, {}), XmlDocument::kOk) << doc.LastError();
    const XmlNode info = doc.Root().GetFirstChild();
    // An empty value shows that neither entity was replaced by content; the missing attribute
    // shows that the default declared in the DTD wasn't applied.
    EXPECT_EQ(info.GetSafeNodeValue(), "");
    EXPECT_EQ(info.GetSafeNodeAttrName(), "");
}

TEST_F(XmlDocumentTest, SchemaImportsAreRefused)
{
    const std::string importing = folder.Write(
        "importing.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:include schemaLocation=\"" +
                             schema + "\"/></xs:schema>");
    XmlDocument doc;
    // The included schema is usable and the document fits it, which leaves the include as the
    // reason for the refusal.
    EXPECT_NE(doc.Parse(folder.Write("ok.xml", "<root><info/><value>1</value></root>"), importing), XmlDocument::kOk);
}

TEST_F(XmlDocumentTest, OversizedAndDeeplyNestedInputIsRefused)
{
    std::string big = "<root><info/><value>1</value></root>";
    // Spaces after the root element are allowed in XML, so the text stays well-formed and its 17
    // MiB alone cause the refusal.
    big.append((17u << 20) - big.size(), ' ');
    XmlDocument doc;
    EXPECT_EQ(doc.Parse(folder.Write("big.xml", big), schema), XmlDocument::kFileTooLarge);
    EXPECT_EQ(doc.ParseMemory(big.data(), big.size(), {}), XmlDocument::kFileTooLarge);

    // At 300,000 bytes this is far below the size refused above, so it gets past that check and
    // fails on its structure.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    EXPECT_EQ(doc.ParseMemory(deep.data(), deep.size(), {}), XmlDocument::kNotWellFormed);
}

TEST_F(XmlDocumentTest, FilterRunsAfterValidation)
{
    const std::string path = folder.Write("f.xml", "<root><info><x/></info><value>3</value></root>");
    DropNamed dropInfo("info");
    XmlDocument doc;
    doc.SetFilter(&dropInfo);
    // The schema demands info, so filtering before validation would have made this kNotValid.
    ASSERT_EQ(doc.Parse(path, schema), XmlDocument::kOk) << doc.LastError();
    EXPECT_EQ(doc.Root().GetFirstChild().GetSafeNodeName(), "value");

    DropNamed dropRoot("root");
    doc.SetFilter(&dropRoot);
    // Without its root nothing is left to return, so the parse fails and leaves no document,
    // although the file is valid.
    EXPECT_NE(doc.Parse(path, schema), XmlDocument::kOk);
    EXPECT_TRUE(doc.Root().IsNull());
}

TEST_F(XmlDocumentTest, NodeContentNeedsTheWholeText)
{
    XmlDocument doc;
    const std::string text = "<r a=\"v\" b=\"w\"><n>12x</n><n> -1\n</n><n>4294967295</n><n>1.5e3</n><m>1</m><n/></r>";
    ASSERT_EQ(doc.ParseMemory(text.data(), text.size(), {}), XmlDocument::kOk);
    EXPECT_EQ(doc.Root().GetSafeNodeAttrName(), "a");
    EXPECT_EQ(doc.Root().GetSafeNodeAttrValue(), "v");
    XmlNode n = doc.Root().GetFirstChild();
    int i = 5;
    unsigned long u = 5;
    float f = 5;
    // Trailing text spoils the number: 12x isn't read as 12.
    EXPECT_FALSE(n.GetSafeNodeContent("n", i));
    n = n.GetNextSibling();
    // White space around the number is accepted.
    EXPECT_TRUE(n.GetSafeNodeContent("n", i));
    EXPECT_EQ(i, -1);
    // A negative number is refused for an unsigned target instead of wrapping round to a large
    // one.
    EXPECT_FALSE(n.GetSafeNodeContent("n", u));
    n = n.GetNextSibling();
    EXPECT_TRUE(n.GetSafeNodeContent("n", u));
    EXPECT_EQ(u, 4294967295ul);
    n = n.GetNextSibling();
    EXPECT_TRUE(n.GetSafeNodeContent("n", f));
    EXPECT_EQ(f, 1500.0f);
    n = n.GetNextSibling();
    // The content 1 would convert, but the element is called m, and the name has to match as well.
    // The empty n after it fails for want of a number.
    EXPECT_FALSE(n.GetSafeNodeContent("n", i));
    EXPECT_FALSE(n.GetNextSibling().GetSafeNodeContent("n", i));
    EXPECT_EQ(u, 4294967295ul);

    // Steps past the last element and then asks for a child of the null node, which gives a null
    // node again.
    const XmlNode none = n.GetNextSibling().GetNextSibling().GetFirstChild();
    EXPECT_TRUE(none.IsNull());
    // Joining the four strings checks them together: the sum is empty only if each part is.
    EXPECT_EQ(none.GetSafeNodeName() + none.GetSafeNodeValue() + none.GetSafeNodeAttrName() +
                  none.GetSafeNodeAttrValue(),
              "");
    EXPECT_FALSE(none.GetSafeNodeContent("n", f));
}

} // namespace
