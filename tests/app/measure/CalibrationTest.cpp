#include "MeasureFixtures.h"

#include "app/measure/CalibLineHolder.h"
#include "app/measure/Calibration.h"
#include "platform/xml/XmlWriteFile.h"
#include "tests/platform/xml/XmlTestFiles.h"

namespace {

class CalibrationXmlTest : public testing::Test {
protected:
    // Writes through `write` into a file of its own and returns the text.
    template <typename Write> std::string Written(Write write)
    {
        const std::string path = folder.File("out.xml");
        XmlWriteFile file;
        EXPECT_TRUE(file.OpenXml(path));
        EXPECT_TRUE(write(file));
        EXPECT_TRUE(file.Close());
        EXPECT_TRUE(XmllintAccepts(path));
        return ReadWhole(path);
    }

    XmlTempFolder folder;
};

TEST_F(CalibrationXmlTest, CalibrationDataWithAndWithoutItsEntryUnit)
{
    const struct {
        const char* data;
        int entryUnit;
        const char* writtenData;
    } cases[] = {
        {"250 2 2000 3", 3, "<data>250 2 2000 3</data>"},
        {"250 2 2000", -1, "<data>250 2 2000</data>"},
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        const XmlNode element = ParseForTest(doc, std::string("<calibration><select/><name>x10</name><image_width>7 mm"
                                                              "</image_width><data>") +
                                                      c.data + "</data></calibration>");
        Calibration calibration;
        int selected = 0;
        ASSERT_TRUE(CalibLineHolder::ReadCalibration(calibration, selected, element)) << c.data;
        EXPECT_EQ(selected, 1);
        EXPECT_EQ(calibration.name, "x10");
        EXPECT_EQ(calibration.entryUnit, c.entryUnit);
        EXPECT_FLOAT_EQ(calibration.ImageWidthInMm(), 16.0f);
        const std::string text =
            Written([&](XmlWriteFile& file) { return CalibLineHolder::WriteCalibration(0, calibration, file, false); });
        EXPECT_NE(text.find(c.writtenData), std::string::npos) << text;
        EXPECT_NE(text.find("<image_width>16 mm</image_width>"), std::string::npos) << text;
        EXPECT_EQ(text.find("<select/>"), std::string::npos);
    }
    const char* refused[] = {"<calibration><name>a</name><data>250 2</data></calibration>",
                             "<calibration><name>a</name><data>0.5 2 100</data></calibration>",
                             "<calibration><data>250 2 100</data></calibration>",
                             "<calibration><name/><data>250 2 100</data></calibration>"};
    for (const char* element : refused) {
        XmlDocument doc;
        Calibration calibration;
        int selected = 0;
        EXPECT_FALSE(CalibLineHolder::ReadCalibration(calibration, selected, ParseForTest(doc, element))) << element;
    }
}

TEST_F(CalibrationXmlTest, RecordsKeepTheirLimits)
{
    Calibration calibration;
    calibration.Set(0, "a", 0, 1, -1);
    EXPECT_EQ(calibration.lengthInMm, 1.17549435e-38f);
    EXPECT_EQ(calibration.imageWidth, 1);
    calibration.Set(10, "a", 3e38f, 10, -1);
    EXPECT_EQ(calibration.lengthInMm, 3.40282347e38f);
    EXPECT_FALSE(calibration.SetPixelLength(0.5f));
    EXPECT_TRUE(calibration.SetPixelLength(0.51f));
    EXPECT_FALSE(calibration.Set(10, "", 1, 1, -1));

    const struct {
        const char* element;
        bool valid;
        int defaultIndex;
    } units[] = {
        {"<unit default=\"2\"><name>um</name><length_in_mm>0.001</length_in_mm></unit>", true, 2},
        {"<unit><select/><name>mm</name><length_in_mm>1</length_in_mm></unit>", true, -1},
        {"<unit><name>none</name><length_in_mm>0</length_in_mm></unit>", false, -1},
        {"<unit><name/><length_in_mm>1</length_in_mm></unit>", false, -1},
        {"<unit><length_in_mm>1</length_in_mm></unit>", false, -1},
    };
    for (const auto& c : units) {
        XmlDocument doc;
        Unit unit;
        int defaultIndex = 7;
        int selected = 0;
        EXPECT_EQ(CalibLineHolder::ReadUnit(unit, defaultIndex, selected, ParseForTest(doc, c.element)), c.valid)
            << c.element;
        EXPECT_EQ(defaultIndex, c.defaultIndex) << c.element;
    }
    Unit um;
    um.Set("um", 0.001f);
    const std::string text = Written([&](XmlWriteFile& file) { return CalibLineHolder::WriteUnit(2, 0, file, um, true); });
    EXPECT_NE(text.find("<unit default=\"2\">\n  <select/>\n  <name>um</name>\n  <length_in_mm>0.001</length_in_mm>"),
              std::string::npos)
        << text;
}

class Lengths : public CalibLineOutIF {
public:
    void OnPixelLength(float pixels) override { reported.push_back(pixels); }
    std::vector<float> reported;
};

TEST(CalibLineHolderTest, DrawAndCorrectTheReferenceLine)
{
    RecordingWindow window;
    GdiObjectCnt cache;
    Lengths lengths;
    CalibLineHolder holder(&cache, &lengths);
    holder.OnLButtonDown({100, 100}, {100, 100}, 0);
    holder.OnMouseMove({400, 500}, {400, 500});
    holder.OnLButtonUp();
    ASSERT_FALSE(lengths.reported.empty());
    EXPECT_FLOAT_EQ(lengths.reported.back(), 500.0f);
    EXPECT_EQ(holder.Line().ResultText(), "500 pxl");
    EXPECT_TRUE(holder.Line().IsComplete());

    holder.SetCorrectionMode(true);
    holder.OnLButtonDown({250, 300}, {250, 300}, 0);
    holder.OnMouseMove({253, 303}, {253, 303});
    holder.OnLButtonUp();
    EXPECT_EQ(holder.Line().Points()[0].x, 100) << "under 5 pixels nothing moves";
    holder.OnLButtonDown({400, 500}, {400, 500}, 0);
    holder.OnMouseMove({400, 700}, {400, 700});
    holder.OnLButtonUp();
    EXPECT_EQ(holder.Line().Points()[1].y, 700);
    EXPECT_FLOAT_EQ(lengths.reported.back(), std::sqrt(300.0f * 300 + 600.0f * 600));

    ASSERT_TRUE(holder.Line().IsSelected());
    holder.OnLButtonDown({900, 100}, {900, 100}, 0);
    holder.OnLButtonUp();
    EXPECT_FALSE(holder.Line().IsSelected()) << "a press on empty space deselects the line";

    const std::size_t reports = lengths.reported.size();
    window.geometry.zoom = 0.5f;
    holder.OnViewChanged();
    EXPECT_GT(lengths.reported.size(), reports) << "a view change reports again";
    EXPECT_EQ(holder.Line().Points()[1].y, 350);
}

} // namespace
