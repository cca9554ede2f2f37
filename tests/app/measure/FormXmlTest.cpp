/*
 * Tests how a form reads its XML element and writes it back. Hand-made elements go through
 * ParseForTest into ReadXml; in the other direction WriteAlone puts one form into a file under a
 * root element, and the tests parse that text into a new form, stepping past the root with
 * GetFirstChild. Both forms use one container, so equal fonts can be compared by their cache
 * entry.
 */
#include "MeasureFixtures.h"

#include "platform/xml/XmlWriteFile.h"
#include "tests/platform/xml/XmlTestFiles.h"

#include <climits>

namespace {

std::string FormElement(const std::string& liveParam, const std::string& count, const std::string& xs,
                        const std::string& ys, bool withMarkers = true)
{
    std::string text = "<form type=\"line\">" + liveParam;
    if (withMarkers)
        text += "<markers><count>" + count + "</count><x_rel>" + xs + "</x_rel><y_rel>" + ys + "</y_rel></markers>";
    return text + "</form>";
}

class FormXmlTest : public testing::Test {
protected:
    // Writes the form as the only child of a root and checks the file with the peer.
    std::string WriteAlone(Form& form)
    {
        const std::string path = folder.File("form.xml");
        XmlWriteFile file;
        EXPECT_TRUE(file.OpenXml(path));
        EXPECT_TRUE(file.WriteStartTag(0, "overlay"));
        // The result is kept instead of checked here, so that a test can judge it itself; the root
        // is closed in either case to leave a complete file.
        written = form.WriteXml(file, 1);
        EXPECT_TRUE(file.WriteEndTag(0, "overlay"));
        EXPECT_TRUE(file.Close());
        EXPECT_TRUE(XmllintAccepts(path));
        return path;
    }

    RecordingWindow window;
    TestContainer container{1280};
    FormParamInfo info;
    XmlTempFolder folder;
    bool written = false;
};

TEST_F(FormXmlTest, ReadingTakesOnlyValidLiveParametersAndEnoughNumbers)
{
    // The count decides how many numbers are needed: more numbers or text after them are ignored,
    // while fewer numbers or an unreadable one among them fail the form, as does a negative, huge
    // or missing count. A live parameter of -1 or 12 does not fail it but leaves 11, the value of
    // a form that read none.
    const struct {
        std::string element;
        bool read;
        int liveParam;
    } cases[] = {
        {FormElement("<live_param>10</live_param>", "2", "0.1 0.2", "0.3 0.4"), true, 10},
        {FormElement("<live_param>11</live_param>", "2", "0.1 0.2", "0.3 0.4"), true, 11},
        {FormElement("<live_param>-1</live_param>", "2", "0.1 0.2", "0.3 0.4"), true, 11},
        {FormElement("<live_param>12</live_param>", "2", "0.1 0.2", "0.3 0.4"), true, 11},
        {FormElement("", "2", "0.1 0.2 0.9", "0.3 0.4 x"), true, 11},
        {FormElement("", "2", "0.1", "0.3 0.4"), false, 11},
        {FormElement("", "2", "0.1 0.2", "0.3"), false, 11},
        {FormElement("", "2", "0.1 zz", "0.3 0.4"), false, 11},
        {FormElement("", "-1", "0.1 0.2", "0.3 0.4"), false, 11},
        {FormElement("", std::to_string(INT_MAX), "0.1 0.2", "0.3 0.4"), false, 11},
        {FormElement("", "2", "0.1 0.2", "0.3 0.4", false), false, 11},
        {"<form><markers><x_rel>0.1 0.2</x_rel><y_rel>0 0</y_rel></markers></form>", false, 11},
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        TwoPointForm form(&container, &info);
        EXPECT_EQ(form.ReadXml(ParseForTest(doc, c.element)), c.read) << c.element;
        EXPECT_EQ(form.GetLiveParam(), c.liveParam) << c.element;
        if (c.read) {
            ASSERT_EQ(form.Points().size(), 2u);
            EXPECT_FLOAT_EQ(form.Points()[1].x_rel, 0.2f);
            // 0.2 * 1280 = 256: reading also derives the pixel points from the fractions.
            EXPECT_EQ(form.Points()[1].x, 256);
            EXPECT_TRUE(form.IsComplete());
        }
    }
}

TEST_F(FormXmlTest, WrittenFormReadsBackWithItsStyle)
{
    TwoPointForm form(&container, &info, 4);
    // The tiny 1e-7 must survive the text form exactly, hence the plain equality for it below. The
    // third point shows that the written count goes by the points held and not by the two of a
    // line.
    form.SetRelativePoints({{0, 0, 0.125f, 0.5f}, {0, 0, 0.75f, 0.25f}, {0, 0, 1.0f, 1e-7f}});
    form.SetPenWidth(5);
    form.SetPenColor(0x00FF8040);
    form.SetFontColor(0x123456);
    form.SetLiveParam(FormParamTable::kDistance);
    const std::string path = WriteAlone(form);
    ASSERT_TRUE(written);
    const std::string text = ReadWhole(path);
    EXPECT_NE(text.find("<x_rel>0.125 0.75 1 </x_rel>"), std::string::npos) << text;
    EXPECT_NE(text.find("<DST>"), std::string::npos) << text;

    XmlDocument doc;
    TwoPointForm read(&container, &info);
    ASSERT_TRUE(read.ReadXml(ParseForTest(doc, text).GetFirstChild()));
    EXPECT_EQ(read.GetPenWidth(), 5);
    EXPECT_EQ(read.GetPenColor(), 0x00FF8040u);
    EXPECT_EQ(read.GetFontColor(), 0x123456u);
    EXPECT_EQ(read.GetLiveParam(), FormParamTable::kDistance);
    EXPECT_EQ(read.GetFont()->Get().Description().faceName, form.GetFont()->Get().Description().faceName);
    EXPECT_TRUE(read.GetFont()->SharesWith(*form.GetFont())) << "an equal font shares the cache entry";
    ASSERT_EQ(read.Points().size(), 3u);
    EXPECT_EQ(read.Points()[2].y_rel, 1e-7f);
    EXPECT_FLOAT_EQ(read.Value(), form.Value());
}

TEST_F(FormXmlTest, AFormWithoutAFontOfItsOwnWritesNoFontAndReadsTheBuiltInDefault)
{
    // Built without an id, this form has no font or pen of its own to write.
    TwoPointForm unread(&container, &info);
    unread.SetRelativePoints({{0, 0, 0.1f, 0.1f}, {0, 0, 0.2f, 0.2f}});
    const std::string text = ReadWhole(WriteAlone(unread));
    ASSERT_TRUE(written);
    EXPECT_EQ(text.find("<font>"), std::string::npos) << text;
    EXPECT_EQ(text.find("<pen>"), std::string::npos) << text;

    // The image height is changed before reading because the default font takes its height from
    // it: 500 pixels give -10.
    window.geometry.imageHeight = 500;
    XmlDocument doc;
    TwoPointForm read(&container, &info);
    ASSERT_TRUE(read.ReadXml(ParseForTest(doc, text).GetFirstChild()));
    EXPECT_EQ(read.GetFont()->Get().Size(), FontEx::kDefaultSize);
    EXPECT_EQ(read.GetFont()->Get().Description().height, -10);
    EXPECT_EQ(read.GetFontColor(), 0u);
}

TEST_F(FormXmlTest, AFailedFormLeavesAWellFormedFileBehind)
{
    TwoPointForm failing(&container, &info, 1);
    failing.SetRelativePoints(std::vector<FormPoint>(2, FormPoint{0, 0, 0.123456789f, 0.987654321f}));
    // One form fails in its own part of the element, the other by a type name holding a control
    // character that XML 1.0 does not allow even when escaped.
    failing.ownXmlFails = true;
    TwoPointForm badType(&container, &info, 2);
    badType.SetRelativePoints(std::vector<FormPoint>(2, FormPoint{}));
    badType.typeName = "bad\x01type";

    const std::string path = folder.File("rolled.xml");
    XmlWriteFile file;
    ASSERT_TRUE(file.OpenXml(path));
    ASSERT_TRUE(file.WriteStartTag(0, "overlay"));
    EXPECT_FALSE(failing.WriteXml(file, 1));
    EXPECT_FALSE(badType.WriteXml(file, 1));
    ASSERT_TRUE(file.WriteEndTag(0, "overlay"));
    ASSERT_TRUE(file.Close());
    EXPECT_TRUE(XmllintAccepts(path));
    // Nothing of either form may remain between the root tags, and the writer must still accept
    // the closing tag after both failures.
    EXPECT_EQ(ReadWhole(path), "<overlay>\n</overlay>\n");
}

} // namespace
