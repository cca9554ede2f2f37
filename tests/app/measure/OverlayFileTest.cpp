/*
 * Saves drawings as overlay XML, loads them back and draws forms into images, checking each result
 * from outside. Most tests draw with simulated mouse input, save to a temporary folder and then
 * search the text, validate it against the schema or load it into a second manager. Reading is
 * also tested alone, on small documents joined from strings. The two managers share a cache but
 * have separate pages, so what loading asks of its page is not mixed with what drawing asked. The
 * merge tests use no files: they compare single samples of flat images after rendering.
 */
#include "FileSizeLimit.h"
#include "ManagerFixtures.h"

#include "app/image/VykImg.h"
#include "app/measure/Calibration.h"
#include "app/resources/ProgramBitmaps.h"
#include "app/resources/share/SharedImages.h"
#include "tests/platform/xml/XmlTestFiles.h"

namespace {

const std::string kSchema = VYK_OVERLAY_SCHEMA;

// Both ends have the same y_rel, so the line is horizontal. Coordinates are relative numbers, not
// pixels, which keeps the text independent of the view.
std::string LineElement(float x0, float x1)
{
    return "<form type=\"line\"><markers><count>2</count><x_rel>" + std::to_string(x0) + " " + std::to_string(x1) +
           "</x_rel><y_rel>0.1 0.1</y_rel></markers></form>";
}

class OverlayFileTest : public ManagerTest {
protected:
    // Compares by id because the forms of two managers are different objects. The ids run from the
    // back of the stack to the front.
    std::vector<int> Order(const FormManager& m) const
    {
        std::vector<int> ids;
        for (Form* form : m.DrawingOrder())
            ids.push_back(form->GetId());
        return ids;
    }
    // Reuses one file name, so a document has to be loaded before the next one is put together.
    std::string Overlay(const std::string& forms, const std::string& order)
    {
        return folder.Write("in.xml", "<overlay><forms>" + forms + "</forms>" + order + "</overlay>");
    }

    XmlTempFolder folder;
    RecordingPage loadPage;
    // Declared after loadPage, whose address it takes: members are destroyed in reverse order, so
    // the page outlives the manager.
    FormManager loaded{&cache, &loadPage, nullptr};
};

TEST_F(OverlayFileTest, SavedOverlayValidatesAndLoadsBackInItsOrder)
{
    // Four slanted lines with ids 1 to 4; line i + 1 passes through (250, 110 + 50 * i), which is
    // where the clicks below aim.
    for (int i = 0; i < 4; ++i)
        DrawLine({100, 100 + 50 * i}, {400, 120 + 50 * i});
    manager.StartSelect();
    Click({250, 160});
    manager.ToForeground();
    Click({250, 260});
    manager.ToBackground();
    ASSERT_EQ(Order(manager), (std::vector<int>{4, 1, 3, 2}));
    const std::string path = folder.File("image.tif.xml");
    ASSERT_TRUE(manager.SaveOverlay(path));
    EXPECT_EQ(manager.Flags() & FormManager::kModified, 0);
    EXPECT_TRUE(XmllintAccepts(path, kSchema));

    ASSERT_TRUE(loaded.LoadOverlay(path, kSchema));
    ASSERT_EQ(loaded.Forms().size(), 4u);
    EXPECT_EQ(Order(loaded), (std::vector<int>{4, 1, 3, 2}));
    // Compared exactly, so the number in the file must carry enough digits to give back the same
    // value.
    EXPECT_EQ(loaded.Forms()[1]->Points()[1].x_rel, manager.Forms()[1]->Points()[1].x_rel);
    // Three flags are masked but one is expected: loaded shapes exist, yet they are not switched
    // on and do not count as a change.
    EXPECT_EQ(loaded.Flags() & (FormManager::kShapesExist | FormManager::kShapesShown | FormManager::kModified),
              FormManager::kShapesExist);
    EXPECT_EQ(loadPage.configLoads, std::vector<std::string>{"file"});
}

TEST_F(OverlayFileTest, OverlayWhoseRootCannotBeWrittenLeavesNoFile)
{
    DrawLine({100, 100}, {400, 120});
    const std::string path = folder.File("full.tif.xml");
    {
        // The limit lives only in this block, so it is gone before the checks below look at the
        // folder.
        const FileSizeLimit nothing(0);
        EXPECT_FALSE(manager.SaveOverlay(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    // A failed save must leave the mark set, or the drawing would count as stored although no file
    // holds it.
    EXPECT_NE(manager.Flags() & FormManager::kModified, 0);
}

TEST_F(OverlayFileTest, DrawingOrderNumbersThatAreNoSlotChangeNothing)
{
    const std::string four = LineElement(0.1f, 0.2f) + LineElement(0.2f, 0.3f) + LineElement(0.3f, 0.4f) +
                             LineElement(0.4f, 0.5f);
    // Ids named in the list come first and the remaining forms follow in their own order, so "4 2"
    // gives 4 2 1 3. In the second list 9, 0 and -1 match none of the four forms and the second 2
    // is a repeat, which leaves 2 and then 1, followed by 3 and 4. Without the element the forms
    // keep the order of the file.
    const struct {
        std::string order;
        std::vector<int> stacked;
    } cases[] = {
        {"<drawing_order>4 2 </drawing_order>", {4, 2, 1, 3}},
        {"<drawing_order>9 2 0 -1 2 x 1</drawing_order>", {2, 1, 3, 4}},
        {"", {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        // A new manager for each case, so that no forms or order carry over from the one before.
        FormManager target(&cache, &loadPage, nullptr);
        ASSERT_TRUE(target.LoadOverlay(Overlay(four, c.order), kSchema)) << c.order;
        EXPECT_EQ(Order(target), c.stacked) << c.order;
    }
    EXPECT_EQ(loadPage.configLoads.back(), "default") << "a file without config takes the definitions";
}

TEST_F(OverlayFileTest, AScaleBarTakesItsPlaceInTheDrawingOrder)
{
    const std::string bar = "<form type=\"ruler\"><markers><count>3</count><x_rel>0.4 0.9 0.9</x_rel>"
                            "<y_rel>0.9 0.9 0.9</y_rel></markers></form>";
    const std::string path = Overlay(bar + LineElement(0.1f, 0.2f) + LineElement(0.2f, 0.3f),
                                     "<drawing_order>2 0 </drawing_order>");
    ASSERT_TRUE(loaded.LoadOverlay(path, kSchema));
    EXPECT_NE(loaded.Flags() & FormManager::kScaleExists, 0);
    EXPECT_EQ(Order(loaded), (std::vector<int>{2, 0, 1}));
}

TEST_F(OverlayFileTest, WhatTheReaderSkipsAndRefuses)
{
    // The line is the second form in the file but gets id 1: the skipped circle before it uses up
    // no number.
    const std::string path = Overlay("<form type=\"circle\"><markers><count>0</count><x_rel/><y_rel/></markers></form>" +
                                         LineElement(0.1f, 0.5f) + "<form type=\"ruler\"><markers><count>0</count>"
                                         "<x_rel/><y_rel/></markers></form>" +
                                         "<form type=\"line\"><info><DST>5</DST></info><markers><count>1</count>"
                                         "<x_rel>0.1</x_rel><y_rel>0.1</y_rel></markers></form>",
                                     "<drawing_order>1</drawing_order>");
    ASSERT_TRUE(loaded.LoadOverlay(path, kSchema));
    ASSERT_EQ(loaded.Forms().size(), 1u) << "unknown kinds, a late ruler and a one-point line are skipped";
    EXPECT_EQ(loaded.Forms()[0]->GetId(), 1);
    EXPECT_EQ(loaded.Flags() & FormManager::kScaleExists, 0);

    // In turn: a wrong root element, a form without type and markers, and text that is not
    // well-formed XML. Each must leave the manager empty rather than half filled.
    const struct {
        std::string text;
    } refused[] = {{"<other/>"}, {"<overlay><forms><form/></forms></overlay>"}, {"<overlay>"}};
    for (const auto& c : refused) {
        FormManager target(&cache, &loadPage, nullptr);
        EXPECT_FALSE(target.LoadOverlay(folder.Write("bad.xml", c.text), kSchema)) << c.text;
        EXPECT_TRUE(target.Forms().empty());
    }
    EXPECT_FALSE(loaded.LoadOverlay(folder.File("missing.xml"), kSchema));
}

TEST_F(OverlayFileTest, HiddenShapesAreListedButNotWritten)
{
    DrawLine({100, 100}, {200, 100});
    DrawLine({100, 200}, {200, 200});
    manager.SetShapeMode(false);
    const std::string path = folder.File("hidden.xml");
    ASSERT_TRUE(manager.SaveOverlay(path));
    const std::string text = ReadWhole(path);
    // The space after the name matters: without it the search would also find the enclosing forms
    // element, which is still written.
    EXPECT_EQ(text.find("<form "), std::string::npos) << text;
    // The order still names both hidden lines. Reading such a file is no problem, because numbers
    // without a form are passed over.
    EXPECT_NE(text.find("<drawing_order>1 2 </drawing_order>"), std::string::npos) << text;
    EXPECT_TRUE(XmllintAccepts(path, kSchema));
}

TEST_F(OverlayFileTest, HeaderCommentSurvivesHostileNames)
{
    Calibration calibration;
    calibration.Set(2000, "a--b->", 2, 1, -1);
    calibration.SetPixelLength(250);
    Unit unit;
    unit.Set("u--", 0.25f);
    manager.SetCalibration(&calibration, &unit, 0);
    const auto table = SharedImageTable();
    const auto header = std::find_if(table.begin(), table.end(), [](const RcBlock& block) {
        return block.type == kRcData && block.id == IDD_OVERLAY_HEADER;
    });
    ASSERT_NE(header, table.end());
    // The length comes from the block itself, so the text needs no terminating zero.
    manager.SetHeaderFormat(std::string(static_cast<const char*>(header->data), header->size));
    DrawLine({100, 100}, {200, 100});
    const std::string path = folder.File("header.xml");
    ASSERT_TRUE(manager.SaveOverlay(path));
    const std::string text = ReadWhole(path);
    // XML does not allow two hyphens in a row inside a comment, so the names are broken up with a
    // space: "a--b->" becomes "a- -b->" and "u--" becomes "u- -". Searching backwards from
    // position 0 can match only at the very start, so the comment must precede everything else in
    // the file.
    EXPECT_EQ(text.rfind("<!--\n  Unit: 1 u- - = 0.25 mm\n  Calibration: a- -b->\n  Image width: 16 mm\n-->\n", 0), 0u)
        << text;
    EXPECT_TRUE(XmllintAccepts(path, kSchema));
}

TEST_F(OverlayFileTest, APartLeftOutFailsTheSaveAndKeepsTheOverlayModified)
{
    DrawLine({100, 100}, {200, 100});
    // Makes the page report that its part was not written. Unlike a failure at the root, this
    // leaves a file behind, but the save still returns false and the mark stays.
    page.configWritten = false;
    const std::string path = folder.File("partial.xml");
    EXPECT_FALSE(manager.SaveOverlay(path));
    EXPECT_NE(manager.Flags() & FormManager::kModified, 0);
    EXPECT_TRUE(XmllintAccepts(path, kSchema)) << "what was written is still an overlay";
    EXPECT_FALSE(manager.SaveOverlay(folder.File("no/such/folder/x.xml")));
}

// Planes of a w x h colour image, every sample `value`.
std::unique_ptr<VykImg> FlatImage(int bits, unsigned value, int w = 40, int h = 30)
{
    auto image = std::make_unique<VykImg>();
    EXPECT_TRUE(image->CreatePlanes(VykImg::kColourPlanes, bits, w, h));
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Samples of more than 8 bits lie in 16-bit rows, where each plane has its own
                // accessor; 8-bit planes share one that takes the plane number.
                if (bits > 8)
                    (c == 0 ? image->GetRow16Plane0(y) : c == 1 ? image->GetRow16Plane1(y) : image->GetRow16Plane2(y))[x] =
                        static_cast<std::uint16_t>(value);
                else
                    image->GetColourRow(c, y)[x] = static_cast<std::uint8_t>(value);
            }
    // The samples were written straight into the rows, so the image has to be told that they
    // changed.
    image->MarkPlanesChanged();
    return image;
}

class MergeTest : public ManagerTest {
protected:
    // A red line across row 10 of the 1280-wide view: row 10 of a 40-pixel image scaled down.
    void RedLine()
    {
        // The view is 1280 pixels wide and the image 40, so 32 view pixels make one image pixel
        // and y 320 lands on row 10.
        Form* line = DrawLine({0, 320}, {1279, 320});
        // The lowest byte is red: plane 0 gets 0xFF and plane 1 gets 0.
        line->SetPenColor(0x0000FF);
        // Without a live parameter there is no result text that could colour other pixels.
        line->SetLiveParam(FormParamTable::kNone);
    }
};

TEST_F(MergeTest, EightBitImagesTakeTheWholePicture)
{
    RedLine();
    auto image = FlatImage(8, 0x40);
    ASSERT_EQ(FormManager::RenderToBitmap(&manager, image.get(), 8, false), 1);
    // Column 20 of row 10 lies on the line, while row 20 is well away from it and shows the
    // background.
    EXPECT_EQ(image->GetColourRow(0, 10)[20], 0xFF);
    EXPECT_EQ(image->GetColourRow(1, 10)[20], 0x00);
    EXPECT_EQ(image->GetColourRow(0, 20)[20], 0x40);
    EXPECT_EQ(manager.GetView()->scale, 1280.0f) << "the window's view comes back";
}

TEST_F(MergeTest, SixteenBitImagesChangeOnlyTouchedPixels)
{
    RedLine();
    auto image = FlatImage(16, 0x123);
    ASSERT_EQ(FormManager::RenderToBitmap(&manager, image.get(), 12, false), 1);
    // The drawing has 8 bits per sample and is shifted up to 12: 0xFF becomes 0xFF0, not 0xFFF.
    EXPECT_EQ(image->GetRow16Plane0(10)[20], 0xFF0);
    EXPECT_EQ(image->GetRow16Plane1(10)[20], 0x000);
    // A trip through 8 bits would have cost the low digit and turned 0x123 into 0x120.
    EXPECT_EQ(image->GetRow16Plane0(20)[20], 0x123) << "untouched samples keep their full depth";

    auto dark = FlatImage(16, 100);
    // A depth of 0 leaves it to be estimated from the samples. 100 fits in 7 bits, but the merge
    // uses at least 8, so red arrives unshifted as 0xFF.
    ASSERT_EQ(FormManager::RenderToBitmap(&manager, dark.get(), 0, false), 1);
    EXPECT_EQ(dark->GetRow16Plane0(20)[20], 100) << "estimated below 8 bits, merged as 8 bits";
    EXPECT_EQ(dark->GetRow16Plane0(10)[20], 0xFF);
}

TEST_F(MergeTest, NothingToMergeLeavesTheImageAlone)
{
    auto image = FlatImage(8, 0x40);
    // 0 means that nothing was drawn, either because the manager has no forms or because there is
    // no manager; a merge returns 1.
    EXPECT_EQ(FormManager::RenderToBitmap(&manager, image.get(), 8, false), 0);
    EXPECT_EQ(FormManager::RenderToBitmap(nullptr, image.get(), 8, false), 0);
    EXPECT_EQ(image->GetColourRow(0, 10)[20], 0x40);
}

} // namespace
