/*
 * Drives a MeasurePageModel through a scripted host, a recording window and a recording list, then
 * checks the controls, prompts, log lines, files and merge state that result. The fixture gives
 * each test its own temporary folder with both schemas and answers prompts with a preset reply. A
 * test writes the definitions first and initialises the page afterwards, because the file is read
 * during initialisation. Shapes are drawn through the form manager's mouse calls, and further
 * models reread what an earlier one saved. Two plain tests check the static calculations for scale
 * lengths and save formats without a page.
 */
#include "FileSizeLimit.h"
#include "PageDoubles.h"

#include "app/image/VykImg.h"
#include "app/measure/CalibLineHolder.h"
#include "app/measure/FormManager.h"
#include "app/measure/FreeForm.h"
#include "app/measure/MeasurePageModel.h"
#include "app/measure/RulerIF.h"
#include "app/util/UserPrompt.h"
#include "tests/platform/xml/XmlTestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Used twice: copied into the program folder for the model's own validation, and passed to xmllint
// so that written presets are judged independently of the model.
const std::string kDefinitionsSchema = VYK_MEASURE_DEF_SCHEMA;

// The page with its window on an image window showing a 1280 x 1000 image, the schemas in the
// program's folder and the definitions in the shared folder.
class MeasurePageTest : public testing::Test {
protected:
    MeasurePageTest()
    {
        fs::create_directories(folder.File("prog"));
        fs::create_directories(folder.File("share"));
        fs::copy_file(kDefinitionsSchema, folder.File("prog/MeasureDef.xsd"));
        fs::copy_file(VYK_OVERLAY_SCHEMA, folder.File("prog/Overlay.xsd"));
        host.programFolder = folder.File("prog") + "/";
        host.sharedFolder = folder.File("share") + "/";
        host.window = &window;
        // The handler captures this fixture, records the text and returns whatever answer holds at
        // that moment. A test must therefore set answer before the call that raises the prompt.
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            return answer;
        });
    }
    // The destructor body runs before the members are destroyed. Clearing the handler here matters
    // because prompts goes before model, so a prompt raised while the model is torn down would
    // otherwise write into a dead vector.
    ~MeasurePageTest() override { SetPromptHandler({}); }

    // Puts the body inside the root element and replaces the definitions of an earlier call.
    // Writing has no effect on a model by itself: OnInitDialog or LoadDefaultConfig must follow.
    void Definitions(const std::string& body)
    {
        folder.Write("share/MeasureDef.xml", "<measure_default>" + body + "</measure_default>");
    }
    // Full start of the fixture's own model, including the view change for the form manager. Tests
    // that only look at lists and labels build a separate page and call OnInitDialog alone.
    void Init()
    {
        model.OnInitDialog();
        model.GetFormManager()->OnViewChanged();
    }
    std::vector<std::string> Texts(const ComboList& combo) const
    {
        std::vector<std::string> texts;
        for (const ComboList::Entry& entry : combo.Entries())
            texts.push_back(entry.text);
        return texts;
    }
    // A negative selection is turned into a readable text, so At is not called with a bad index
    // and a failed comparison shows that nothing was selected.
    std::string SelectedText(const ComboList& combo) const
    {
        return combo.Selected() >= 0 ? combo.At(combo.Selected()).text : std::string("(none)");
    }
    // A line drawn with the page's shape tool.
    void DrawLine(QPoint a, QPoint b)
    {
        // The shape tool has to be active before the button goes down, otherwise the click would
        // not start a line.
        model.BeginShape();
        FormManager& manager = *model.GetFormManager();
        manager.OnLButtonDown(a, a, 0);
        // The end point arrives with this move, since OnLButtonUp takes no position.
        manager.OnMouseMove(b, b);
        manager.OnLButtonUp();
    }

    XmlTempFolder folder;
    RecordingWindow window;
    ScriptedHost host;
    RecordingList list;
    // Declared after host and list because it receives their addresses. Members are destroyed in
    // reverse order, so both still exist while the model goes.
    MeasurePageModel model{&host, &list};
    std::vector<std::string> prompts;
    // No is the starting reply, so a question a test has not prepared for declines the action
    // instead of deleting or overwriting something.
    int answer = kPromptNo;
};

// The data text holds three numbers: a length in pixels, the same length in mm and the image width
// in pixels. "100 1 2000" says that 100 pixels are 1 mm in an image 2000 pixels wide.
std::string CalibrationElement(const std::string& name, bool selected, const std::string& data)
{
    return "<calibration>" + std::string(selected ? "<select/>" : "") + "<name>" + name + "</name><data>" + data +
           "</data></calibration>";
}

TEST_F(MeasurePageTest, PresetCalibrationsAreSortedAndTheMarkedOneIsSelectedWithItsInfo)
{
    // The second case marks an entry that a later one moves down in the sorted list.
    struct Case {
        std::string first, second;
        bool markFirst;
        std::vector<std::string> listed;
        std::string selected;
    } cases[] = {
        {"Zeta", "Alpha", false, {"<In pixels>", "Alpha", "Zeta"}, "Alpha"},
        {"Beta", "Alpha", true, {"<In pixels>", "Alpha", "Beta"}, "Beta"},
    };
    for (const Case& c : cases) {
        // A new page for each case starts with empty lists, so entries of the case before cannot
        // mix with the sorted result.
        MeasurePageModel page(&host, &list);
        Definitions(CalibrationElement(c.first, c.markFirst, "50 1 1000") +
                    CalibrationElement(c.second, !c.markFirst, "100 1 2000") + "<unit default=\"1\"><select/><name>" +
                    LoadAppString(299) + "</name><length_in_mm>0.0254</length_in_mm></unit>");
        page.OnInitDialog();
        EXPECT_EQ(Texts(page.Calibrations()), c.listed) << c.first;
        // In the second case Beta is read first and lands at index 1; Alpha is then inserted above
        // it and Beta moves to index 2. A selection remembered as a plain index would now point to
        // Alpha.
        EXPECT_EQ(SelectedText(page.Calibrations()), c.selected);
        // These two controls depend on a real calibration being selected.
        // DeletingTheOnlyCalibrationSelectsInPixels checks the opposite state.
        EXPECT_TRUE(page.Control(MeasurePageModel::kPixelText).shown);
        EXPECT_TRUE(page.Control(MeasurePageModel::kDeleteButton).enabled);
    }
    // Alpha in the first case: 100 pixels are 1 mm of a 2000-pixel image, shown in mm.
    MeasurePageModel page(&host, &list);
    Definitions(CalibrationElement("Zeta", false, "50 1 1000") + CalibrationElement("Alpha", true, "100 1 2000"));
    page.OnInitDialog();
    const std::vector<std::string> units = Texts(page.Units());
    // The entry is found by its text, so the test does not rely on the order of the units. If "mm"
    // were absent, find would return end and the index would equal the number of entries.
    page.SelectUnit(static_cast<int>(std::find(units.begin(), units.end(), "mm") - units.begin()));
    EXPECT_EQ(page.Control(MeasurePageModel::kCalibrationName).text, "Alpha");
    EXPECT_EQ(page.Control(MeasurePageModel::kPixelText).text, "100 pxl =");
    EXPECT_EQ(page.Control(MeasurePageModel::kLengthText).text, "1 mm");
    EXPECT_EQ(page.Control(MeasurePageModel::kWidthPixelText).text, "2000 pxl");
    // 2000 pixels divided by 100 pixels per mm gives 20 mm.
    EXPECT_EQ(page.Control(MeasurePageModel::kWidthText).text, "20 mm");
    EXPECT_EQ(page.Control(MeasurePageModel::kUnitText).text, "1 mm = 1 mm");
    // The page also hands the chosen unit's index to the host, so both must agree after
    // SelectUnit.
    EXPECT_EQ(host.measureUnitIndex, page.Units().Selected());
}

TEST_F(MeasurePageTest, DefinitionsAreReadInOneSequence)
{
    // The order of these cases matters, because the minimum distance is static and survives from
    // one page to the next. 1 is raised to 3, 500 is lowered to 100, and the later cases without
    // the element still see that 100.
    struct Case {
        std::string body;
        int freeformMinDist;
        std::string angle;
        std::vector<std::string> calibrations;
    } cases[] = {
        {"<freeform_min_dist>1</freeform_min_dist>", 3, "Degree", {"<In pixels>"}},
        {"<freeform_min_dist>500</freeform_min_dist><angle_unit>deg</angle_unit>", 100, "Degree", {"<In pixels>"}},
        // Absent: the last value stays.
        {"<angle_unit>rad</angle_unit>", 100, "Radian", {"<In pixels>"}},
        {"<angle_unit>gon</angle_unit>", 100, "Radian", {"<In pixels>"}},
        // A unit before the calibrations is read; the calibrations after it and the rest are not.
        {"<unit><name>furlong</name><length_in_mm>201168</length_in_mm></unit>" +
             CalibrationElement("Late", true, "100 1 2000") + "<angle_unit>rad</angle_unit>",
         100, "Degree", {"<In pixels>"}},
    };
    for (const Case& c : cases) {
        MeasurePageModel page(&host, &list);
        Definitions(c.body);
        page.OnInitDialog();
        EXPECT_EQ(FreeForm::minPointDistance, c.freeformMinDist) << c.body;
        // A page that reads no angle unit shows Degree, as the last case does. Radian for "gon"
        // therefore comes from the element that was read and is not left over from the case
        // before.
        EXPECT_EQ(SelectedText(page.Angles()), c.angle) << c.body;
        EXPECT_EQ(Texts(page.Calibrations()), c.calibrations) << c.body;
    }
    MeasurePageModel page(&host, &list);
    Definitions(cases[4].body);
    page.OnInitDialog();
    // Exactly one unit beyond the built-in ones proves that the furlong was taken, although the
    // calibration behind it was skipped.
    EXPECT_EQ(page.Units().Count(), page.BuiltInUnitCount() + 1);
    // The file passes the schema, so the elements left out in this case are dropped by the reading
    // sequence and not by a failed validation.
    EXPECT_EQ(host.logs.back(), std::make_pair(std::string("LoadDefaultConfig():             validating with XSD OK"), 6));
}

TEST_F(MeasurePageTest, BuiltInUnitIsSelectedOnlyWhenItsNameMatches)
{
    Init();
    // The name is taken from the list itself, so the match does not depend on how the program's
    // strings spell that unit.
    const std::string second = model.Units().At(2).text;
    for (const auto& [name, selected] : {std::pair{std::string("other"), 0}, std::pair{second, 2}}) {
        // The default attribute gives the index of a built-in unit, and the name has to agree with
        // the text at that index. With "other" the index 2 is ignored and entry 0 is selected.
        Definitions("<unit default=\"2\"><select/><name>" + name + "</name><length_in_mm>1</length_in_mm></unit>");
        model.LoadDefaultConfig(true);
        EXPECT_EQ(model.Units().Selected(), selected) << name;
        // A unit that refers to a built-in entry is only selected and not added, whether or not
        // its name matches.
        EXPECT_EQ(model.Units().Count(), model.BuiltInUnitCount());
    }
}

TEST_F(MeasurePageTest, InvalidOrMissingDefinitionsLeaveTheDefaultsAndAreLogged)
{
    Definitions(CalibrationElement("Kept", true, "100 1 2000"));
    Init();
    // Entry 0 is "<In pixels>" and entry 1 is "Kept". Starting with a loaded calibration shows
    // that a failed reload really clears the list, rather than finding it empty.
    ASSERT_EQ(model.Calibrations().Count(), 2);
    struct Case {
        bool write;
        std::string body;
        std::string line;
    } cases[] = {
        {true, "<freeform_min_dist>many</freeform_min_dist>", "LoadDefaultConfig():             ## Error1 validating with XSD"},
        {false, {}, "LoadDefaultConfig():             ## Error2 validating with XML"},
    };
    for (const Case& c : cases) {
        if (c.write)
            Definitions(c.body);
        else
            fs::remove(folder.File("share/MeasureDef.xml"));
        // The same model is loaded again, so the values of the earlier good file must be gone even
        // though the new load fails.
        model.LoadDefaultConfig(true);
        EXPECT_EQ(host.logs.back(), std::make_pair(c.line, 4));
        EXPECT_EQ(Texts(model.Calibrations()), std::vector<std::string>{"<In pixels>"});
        EXPECT_EQ(SelectedText(model.Angles()), "Degree");
        EXPECT_FALSE(model.Control(MeasurePageModel::kPresetButton).enabled);
    }
    // Faulty or absent definitions only reach the log; the user is not asked or told anything.
    EXPECT_TRUE(prompts.empty());
    // A missing schema is a missing program component.
    fs::remove(folder.File("prog/MeasureDef.xsd"));
    // The loop above removed the definitions file. An empty but present one is written here, so
    // that the schema is the only thing missing.
    Definitions({});
    model.LoadDefaultConfig(true);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "An essential program component is missing: 'MeasureDef.xsd'");
}

TEST(MeasureScale, LengthsAreRoundedToOneSignificantDigit)
{
    // A half goes up, so 250 becomes 300. 4449 becomes 4000 because rounding happens once and not
    // digit by digit, which would climb to 5000. 96 carries into the next power and gives 100.
    // Zero has no leading digit and stays zero.
    const std::pair<float, float> cases[] = {{250, 300},  {14.9f, 10},     {7.5f, 8},        {4449, 4000},
                                             {37, 40},    {96, 100},       {1234, 1000},     {0.25f, 0.3f},
                                             {0.0449f, 0.04f}, {0.00651f, 0.007f}, {0.037f, 0.04f}, {0.0012f, 0.001f},
                                             {0, 0}};
    for (const auto& [length, rounded] : cases)
        EXPECT_FLOAT_EQ(MeasurePageModel::RoundScaleLength(length), rounded) << length;
    // 2000 pixels at 100 pixels per mm are 20 mm: a bar of 0.1 mm is raised to ceil(20 / 100).
    Calibration calibration;
    calibration.pixelLength = 100;
    calibration.Set(2000, "c", 1, 1, -1);
    Unit mm;
    mm.Set("mm", 1);
    // The image is 20 mm wide and ceil(0.2) is 1, so the bar cannot become too short to see. With
    // false as second argument the next line keeps 0.1.
    EXPECT_FLOAT_EQ(MeasurePageModel::ScaleBarLength(0.1f, true, &calibration, &mm), 1);
    EXPECT_FLOAT_EQ(MeasurePageModel::ScaleBarLength(0.1f, false, &calibration, &mm), 0.1f);
    // 37 lies above the minimum of 1, so only the rounding to one significant digit applies.
    EXPECT_FLOAT_EQ(MeasurePageModel::ScaleBarLength(37, true, &calibration, &mm), 40);
}

TEST_F(MeasurePageTest, SavedPresetIsValidKeepsOthersFromWritingAndReadsBack)
{
    Init();
    // The button tells whether there is something to save: disabled after initialisation, enabled
    // once entries and selections change, and disabled again after saving.
    EXPECT_FALSE(model.Control(MeasurePageModel::kPresetButton).enabled);
    Calibration calibration;
    calibration.pixelLength = 200;
    calibration.Set(1280, "Objective 10x", 0.5f, 1, -1);
    // The result is the index of the new entry. It must be above 0, because entry 0 is the fixed
    // "<In pixels>".
    ASSERT_GT(model.AddCalibration(calibration), 0);
    Unit furlong;
    furlong.Set("furlong", 201168);
    const int furlongEntry = model.AddUnit(furlong);
    ASSERT_GT(furlongEntry, 0);
    model.SelectCalibration(1);
    model.SelectUnit(furlongEntry);
    model.SelectAngle(1);
    EXPECT_TRUE(model.Control(MeasurePageModel::kPresetButton).enabled);
    model.OnSavePresetConfig();
    EXPECT_FALSE(model.Control(MeasurePageModel::kPresetButton).enabled);
    EXPECT_TRUE(prompts.empty());

    const std::string path = folder.File("share/MeasureDef.xml");
    // Checked with an outside validator, so an error shared by the model's writer and reader would
    // still show.
    EXPECT_TRUE(XmllintAccepts(path, kDefinitionsSchema)) << ReadWhole(path);
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // The file lies in a folder shared between users: the group may write it, others may not.
    EXPECT_EQ(status.st_mode & S_IWOTH, 0u);
    EXPECT_NE(status.st_mode & S_IWGRP, 0u);

    // A second model knows nothing but the file, so equal lists and selections prove that entries,
    // marks and the angle unit survive the round trip.
    MeasurePageModel reread(&host, &list);
    reread.OnInitDialog();
    EXPECT_EQ(Texts(reread.Calibrations()), Texts(model.Calibrations()));
    EXPECT_EQ(SelectedText(reread.Calibrations()), "Objective 10x");
    EXPECT_EQ(Texts(reread.Units()), Texts(model.Units()));
    EXPECT_EQ(SelectedText(reread.Units()), "furlong");
    EXPECT_EQ(SelectedText(reread.Angles()), "Radian");
}

TEST_F(MeasurePageTest, PresetThatHadToLeaveAnEntryOutIsReported)
{
    Init();
    Calibration calibration;
    calibration.pixelLength = 200;
    // The bell character is not allowed in XML 1.0, not even as a character reference, so this
    // name cannot be stored in a valid file.
    calibration.Set(1280, "bell\a", 0.5f, 1, -1);
    model.AddCalibration(calibration);
    model.OnSavePresetConfig();
    ASSERT_EQ(prompts.size(), 1u);
    // The user sees the same text as for a file that could not be written at all, although here a
    // valid file without the entry remains.
    EXPECT_EQ(prompts[0], "Error on writing to file 'MeasureDef.xml'.");
    const std::string path = folder.File("share/MeasureDef.xml");
    EXPECT_TRUE(XmllintAccepts(path, kDefinitionsSchema)) << ReadWhole(path);
    EXPECT_EQ(ReadWhole(path).find("bell"), std::string::npos);
}

TEST_F(MeasurePageTest, PresetThatCannotBeWrittenLeavesNoFile)
{
    Init();
    {
        // The limit lives only inside these braces: the save runs under it, the checks below do
        // not.
        const FileSizeLimit nothing(0);
        model.OnSavePresetConfig();
    }
    EXPECT_EQ(prompts, std::vector<std::string>{"Error on writing to file 'MeasureDef.xml'."});
    // A failed save must not leave an empty or cut-off file behind, since the next start would
    // read it as the definitions.
    EXPECT_FALSE(fs::exists(folder.File("share/MeasureDef.xml")));
}

TEST_F(MeasurePageTest, DeletingTheOnlyCalibrationSelectsInPixels)
{
    Definitions(CalibrationElement("Only", true, "100 1 2000"));
    Init();
    EXPECT_TRUE(model.Control(MeasurePageModel::kDeleteButton).enabled);
    // Declining must leave both entries in place; only the second round with Yes removes the
    // calibration.
    answer = kPromptNo;
    model.OnDeleteCalibration();
    EXPECT_EQ(model.Calibrations().Count(), 2);
    answer = kPromptYes;
    model.OnDeleteCalibration();
    EXPECT_EQ(prompts.back(), "Do you really want to delete calibration?");
    EXPECT_EQ(Texts(model.Calibrations()), std::vector<std::string>{"<In pixels>"});
    // With the last calibration gone the selection falls back to entry 0, which carries no
    // calibration, hence the null pointer below.
    EXPECT_EQ(model.Calibrations().Selected(), 0);
    EXPECT_EQ(model.CurrentCalibration(), nullptr);
    EXPECT_FALSE(model.Control(MeasurePageModel::kDeleteButton).enabled);
    EXPECT_FALSE(model.Control(MeasurePageModel::kPixelText).shown);
}

TEST_F(MeasurePageTest, MergeControlsFollowTheDisplayMode)
{
    Init();
    struct Case {
        int mode;
        bool twain, cameraImage;
        bool buttonShown, checkShown;
    } cases[] = {
        {2, false, false, false, true}, {4, false, true, true, false}, {1, false, false, true, false},
        {2, true, false, false, true},  {1, true, false, false, true},
    };
    host.overlayVisible = true;
    for (const Case& c : cases) {
        host.twain = c.twain;
        host.cameraImage = c.cameraImage;
        model.UpdateControls(c.mode, 0);
        SCOPED_TRACE(c.mode);
        // The button and the check box replace each other: in each case of the table exactly one
        // of them is shown.
        EXPECT_EQ(model.Control(MeasurePageModel::kMergeButton).shown, c.buttonShown);
        EXPECT_EQ(model.Control(MeasurePageModel::kMergeCheck).shown, c.checkShown);
        EXPECT_TRUE(model.Control(MeasurePageModel::kAddButton).enabled);
    }
    host.twain = false;
    // With mode 2 and no twain source the check box is the active control, and it appears ticked.
    model.UpdateControls(2, 4);
    EXPECT_TRUE(model.Control(MeasurePageModel::kMergeCheck).enabled);
    EXPECT_FALSE(model.Control(MeasurePageModel::kMergeButton).enabled);
    EXPECT_TRUE(model.Control(MeasurePageModel::kMergeCheck).checked);
    // A still camera image: the button merges only while something is measured.
    host.cameraImage = true;
    model.UpdateControls(4, 2);
    EXPECT_EQ(model.Control(MeasurePageModel::kMergeButton).text, "Merge overlay with image");
    // Nothing has been drawn in this test, so there is nothing to merge and the button stays grey.
    EXPECT_FALSE(model.Control(MeasurePageModel::kMergeButton).enabled);
    // Mode 0 disables adding, while the modes in the table above leave it enabled.
    model.UpdateControls(0, 4);
    EXPECT_FALSE(model.Control(MeasurePageModel::kAddButton).enabled);
}

TEST_F(MeasurePageTest, SideFileFollowsTheImageItBelongsTo)
{
    Init();
    const std::string a = folder.File("a.jpg");
    const std::string b = folder.File("b.jpg");
    DrawLine({100, 100}, {300, 100});
    ASSERT_EQ(model.GetFormManager()->Forms().size(), 1u);
    // The side file's name is the full image name with ".xml" appended, so a.jpg gets a.jpg.xml.
    EXPECT_EQ(model.SaveOverlayFile(a), 1);
    ASSERT_TRUE(XmllintAccepts(a + ".xml", VYK_OVERLAY_SCHEMA));

    // Opening the image loads its forms and shows them.
    model.DetachFromImage(false);
    // Cleared so that the measure bit found below can only have been set by opening the image.
    window.modeBits = 0;
    model.OpenImage(a);
    EXPECT_EQ(model.GetFormManager()->Forms().size(), 1u);
    EXPECT_NE(window.modeBits & OverlayWindowIF::kMeasureMode, 0u);
    EXPECT_EQ(window.ActiveOverlay(), model.GetFormManager());
    EXPECT_TRUE(model.Control(MeasurePageModel::kPresetButton).enabled);

    // Modified: leaving the image asks with its file name.
    DrawLine({100, 200}, {300, 200});
    // The reply is still No, so the second line is discarded and the side file keeps the single
    // form saved earlier.
    model.DetachFromImage(true);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "The overlay of 'a.jpg' has been modified. Save modifications?");

    // b.jpg is saved while the overlay is not attached: only its own side file goes.
    folder.Write("b.jpg.xml", "<overlay/>");
    // The model last belonged to a.jpg. Using that remembered name instead of the argument would
    // delete the wrong side file, which the two checks below would reveal.
    model.SyncOverlayFile(b);
    EXPECT_FALSE(fs::exists(b + ".xml"));
    EXPECT_TRUE(fs::exists(a + ".xml"));

    // Emptied overlay of an image with a side file: Yes deletes the file.
    model.OpenImage(a);
    // Reopening loaded the saved form, so deleting it counts as a change. Because a side file
    // exists, leaving asks the question about an empty overlay.
    model.GetFormManager()->DeleteAll();
    answer = kPromptYes;
    model.DetachFromImage(true);
    EXPECT_EQ(prompts.back(),
              "Overlay of 'a.jpg' is presently empty. Save empty overlay description by overwriting XML-file?");
    EXPECT_FALSE(fs::exists(a + ".xml"));
}

TEST_F(MeasurePageTest, OverlaySaveDialogProposesTheLastFile)
{
    Init();
    DrawLine({100, 100}, {300, 100});
    const std::string chosen = folder.File("chosen.xml");
    // The host returns this path for both dialogs, so the second proposal can be compared with
    // what was chosen in the first.
    host.dialogAnswer = chosen;
    model.OnSaveOverlay();
    model.OnSaveOverlay();
    ASSERT_EQ(host.dialogs.size(), 2u);
    EXPECT_EQ(host.dialogs[0].proposal, "Overlay.xml");
    EXPECT_EQ(host.dialogs[0].filter, "XML files (*.xml)|*.xml|All files (*.*)|*.*|");
    EXPECT_EQ(host.dialogs[1].proposal, chosen);
    EXPECT_TRUE(XmllintAccepts(chosen, VYK_OVERLAY_SCHEMA));
}

TEST(MeasureMergedSave, FormatComesFromTheNameAndTheConfiguredFormat)
{
    // The ending decides the family and its case is ignored. For TIFF a configured 1 is kept,
    // otherwise two-byte images take format 2 with 0 bits and the rest format 1 with 8. JPEG keeps
    // a configured 5 and else uses 4. A name ending in .bmp gives 0 whatever is configured, and
    // the .png rows return the configured format, even -1.
    struct Case {
        const char* name;
        int configured;
        bool twoBytes;
        int format, bits;
    } cases[] = {
        {"x.tif", 3, true, 2, 0},  {"x.tif", 3, false, 1, 8}, {"x.TIF", 1, true, 1, 8},  {"x.jpg", 0, false, 4, 8},
        {"x.jpg", 5, false, 5, 8}, {"x.jpeg", -1, false, 4, 8}, {"x.Tiff", -1, true, 2, 0}, {"x.bmp", 4, false, 0, 8},
        {"x.png", 2, false, 2, 8}, {"x.png", -1, false, -1, 8},
    };
    for (const Case& c : cases) {
        // A value that no case expects, so a path that forgets to set bits is noticed.
        int bits = -5;
        EXPECT_EQ(MeasurePageModel::MergedSaveFormat(c.name, c.configured, c.twoBytes, bits), c.format) << c.name;
        EXPECT_EQ(bits, c.bits) << c.name;
    }
    // Passes the program's own string lookup as a callable, which the function uses for the filter
    // texts.
    const auto shared = [](int id) { return LoadAppString(id); };
    struct Parts {
        const char* name;
        int format;
        const char* proposal;
        const char* filter;
        const char* extension;
    } parts[] = {
        {"image_", 4, "image_000", "JPEG files (*.jpg)|*.jpg||", ".jpg"},
        {"/d/pic.jpg", 1, "/d/pic", "TIFF files (*.tif)|*.tif||", ".tif"},
        {"/d/a.b/img", 0, "/d/a.b/img", "Bitmap (*.bmp)|*.bmp||", ".bmp"},
        {"/d/img_01", -1, "/d/img_01000", "Bitmap (*.bmp)|*.bmp||", ".bmp"},
    };
    for (const Parts& p : parts) {
        // The old ending is dropped from "/d/pic.jpg", but the dot in the folder "a.b" must not be
        // taken for one. Format -1 gets the same bitmap filter and extension as format 0.
        const MeasurePageModel::SaveDialogParts made = MeasurePageModel::MakeSaveDialogParts(p.name, p.format, shared);
        EXPECT_EQ(made.proposal, p.proposal) << p.name;
        EXPECT_EQ(made.filter, p.filter) << p.name;
        EXPECT_EQ(made.defaultExtension, p.extension) << p.name;
    }
}

TEST_F(MeasurePageTest, MergedSavePreparesTheMergeAndSavesThroughTheCommandProcessor)
{
    Init();
    // Nothing shown and no stamps: nothing happens.
    model.MergeImageAndSave();
    EXPECT_TRUE(host.dialogs.empty());

    DrawLine({100, 100}, {300, 100});
    host.saveFormat = -1;
    host.currentImageFile = folder.File("shot");
    // An empty answer plays the user cancelling the dialog.
    host.dialogAnswer.reset();
    model.MergeImageAndSave();
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].proposal, folder.File("shot000"));
    // Cancelling withdraws the merge request, and nothing is saved, but m_bMerged stays set.
    EXPECT_FALSE(host.mergeState.m_bMergeRequested);
    EXPECT_TRUE(host.mergeState.m_bMerged);
    EXPECT_TRUE(host.saves.empty());

    const std::string target = folder.File("x.jpeg");
    // An older side file for the target is planted here. The forms become part of the saved
    // picture, so loading that file with it would lay an unrelated overlay on top; the test
    // expects it to be removed.
    folder.Write("x.jpeg.xml", "<overlay/>");
    host.dialogAnswer = target;
    model.MergeImageAndSave();
    ASSERT_EQ(host.saves.size(), 1u);
    EXPECT_EQ(host.saves[0].path, target);
    // No format is configured, so it follows from the ending: .jpeg gives 4.
    EXPECT_EQ(host.saves[0].format, 4);
    EXPECT_TRUE(host.mergeState.m_bMergeRequested);
    EXPECT_EQ(host.mergeState.m_pFormManager, model.GetFormManager());
    EXPECT_EQ(host.mergeState.m_strMergeName, target);
    EXPECT_FALSE(fs::exists(target + ".xml"));
    EXPECT_FALSE(host.overlaySave);
    EXPECT_TRUE(host.detachOnLive);
    EXPECT_EQ(host.gallery, std::vector<std::string>{target});
    EXPECT_EQ(host.shown, std::vector<std::string>{target});
    EXPECT_EQ(host.logs.back().first, "CPropertyMeasure::MergeImageAndSave()             visible overlay - merging");

    // The capture road takes the merge-at-capture option.
    host.overlayVisible = false;
    model.PrepareMergeAndSaveImageBeforeCapture();
    // The save above left the request set. With the overlay hidden it must be taken back, while
    // the form manager is still handed over.
    EXPECT_FALSE(host.mergeState.m_bMergeRequested);
    EXPECT_EQ(host.mergeState.m_pFormManager, model.GetFormManager());
}

TEST_F(MeasurePageTest, SavedMergedImageEndsTheModesWhenTheOptionIsSet)
{
    Init();
    DrawLine({100, 100}, {300, 100});
    // The state a merged save leaves behind is set by hand, so the test needs no dialog and no
    // command processor.
    host.mergeState.m_bMerged = true;
    host.mergeState.m_strMergeName = "merged.jpg";
    host.overlaySave = true;
    model.EndAllModes();
    EXPECT_EQ(window.modeBits & OverlayWindowIF::kMeasureMode, 0u);
    EXPECT_FALSE(model.IsMeasuring());
    // The page now belongs to the merged picture, no longer to the image that was measured.
    EXPECT_EQ(model.ImagePath(), "merged.jpg");
}

TEST_F(MeasurePageTest, TheScaleBarKeepsItsValueOrItsLengthAsItsFixingSays)
{
    Definitions(CalibrationElement("Alpha", true, "100 1 2000"));
    Init();
    model.SwitchScaleMode(true);
    FormManager& manager = *model.GetFormManager();
    ASSERT_FALSE(manager.Forms().empty());
    Form& form = *manager.Forms().front();
    // The cast fits only the interface that was asked for by its identifier, and the result is
    // checked before use.
    auto* bar = static_cast<RulerIF*>(form.QueryInterface(RulerIF::kRulerInterface));
    ASSERT_TRUE(bar);
    const std::vector<std::string> units = Texts(model.Units());
    const auto unit = [&](const std::string& name) {
        return static_cast<int>(std::find(units.begin(), units.end(), name) - units.begin());
    };
    model.SelectUnit(unit("mm"));
    // With fixing 0 the number is what counts: 5 mm turns into 5 cm, so the drawn bar has to grow
    // tenfold.
    bar->SetFixing(0);
    bar->SetLength(5);
    model.SelectUnit(unit("cm"));
    EXPECT_FLOAT_EQ(bar->GetLength(), 5) << "the measured value stays";
    EXPECT_EQ(bar->GetUnitName(), "cm");
    EXPECT_EQ(form.ResultText(), "5 cm");

    bar->SetFixing(1);
    EXPECT_EQ(host.scaleBarFixing, 1) << "new bars start with the last choice";
    // The form's value is the drawn length independent of the unit. With fixing 1 it is kept, so
    // the same bar that reads 5 cm must read 50 mm.
    const float relative = form.Value();
    model.SelectUnit(unit("mm"));
    EXPECT_FLOAT_EQ(form.Value(), relative) << "the bar keeps its length";
    EXPECT_FLOAT_EQ(bar->GetLength(), 50);
}

TEST_F(MeasurePageTest, ABarOfTheDefinitionsIsLoadedAndStartsFixedInPixels)
{
    // A definitions file may also carry a scale bar. No calibration is given, so the bar can only
    // be measured in pixels.
    Definitions("<form type=\"ruler\"><live_param>0</live_param><markers><count>3</count><x_rel>0.2 0.6 0.4</x_rel><y_rel>0.5 0.5 0</y_rel>"
                "</markers><height>5</height><tick_count>3</tick_count></form>");
    Init();
    FormManager& manager = *model.GetFormManager();
    ASSERT_NE(manager.Flags() & FormManager::kScaleExists, 0);
    auto* bar = static_cast<RulerIF*>(manager.Forms().front()->QueryInterface(RulerIF::kRulerInterface));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->GetTickCount(), 3);
    EXPECT_EQ(bar->GetFixing(), 1) << "without a calibration the bar keeps its length";
    EXPECT_EQ(host.scaleBarFixing, 1);
    // The ends lie at 0.2 and 0.6 of the width, which is 0.4 of 1280 or 512 pixels. Rounded to one
    // significant digit that is 500.
    EXPECT_EQ(manager.Forms().front()->ResultText(), "500 pxl") << "a fixed bar is given a round length";
}

TEST_F(MeasurePageTest, TheCalibrationDialogsOkReplacesANameOnlyWhenTheUserAgrees)
{
    Definitions(CalibrationElement("Objective 10x", true, "312 0.5 1280"));
    VykImg image;
    // The new calibration is tied to an image width, so the host needs an image of the same 1280
    // pixels as the stored calibration.
    ASSERT_TRUE(image.CreatePlanes(VykImg::kColourPlanes, 8, 1280, 1000));
    host.image = &image;
    Init();
    const std::string path = folder.File("share/MeasureDef.xml");
    const std::string before = ReadWhole(path);

    // No: nothing changes and the dialog stays.
    answer = kPromptNo;
    // The arguments are the unit entry, the name, the entered length and the measured pixels.
    // False tells the caller to keep the dialog open.
    EXPECT_FALSE(model.AcceptCalibration(0, "Objective 10x", 2.5f, 100));
    EXPECT_EQ(prompts, std::vector<std::string>{"A calibration with this name already exists.\n"
                                                "To overwrite click 'Yes', otherwise click 'No'."});
    EXPECT_EQ(Texts(model.Calibrations()), (std::vector<std::string>{"<In pixels>", "Objective 10x"}));
    EXPECT_EQ(ReadWhole(path), before);
    // Restored exactly once, even though the user declined. Without this an abandoned calibration
    // would leave the window without its region mode.
    EXPECT_EQ(host.roiModes, std::vector<bool>{true}) << "the region mode comes back in every case";

    // Yes: the old one goes before the new one comes, and the preset is written.
    answer = kPromptYes;
    model.SelectUnit(1);
    ASSERT_TRUE(model.AcceptCalibration(1, "Objective 10x", 2.5f, 100));
    // Still two entries: the old calibration was replaced, so the name does not appear twice.
    EXPECT_EQ(Texts(model.Calibrations()), (std::vector<std::string>{"<In pixels>", "Objective 10x"}));
    // A list entry keeps its object's address as a number, so it is cast back. The pixel length of
    // 100 instead of 312 shows that this is the new calibration.
    const auto* added = reinterpret_cast<const Calibration*>(model.Calibrations().At(1).data);
    ASSERT_NE(added, nullptr);
    EXPECT_FLOAT_EQ(added->pixelLength, 100);
    EXPECT_TRUE(XmllintAccepts(path, kDefinitionsSchema)) << ReadWhole(path);
    EXPECT_NE(ReadWhole(path).find("<data>100 "), std::string::npos) << ReadWhole(path);

    // Refusals: no unit entry, or a line too short to calibrate.
    prompts.clear();
    // Both calls are turned down without a prompt and leave the list as it was. Entry -1 means no
    // unit is chosen, and 0.25 pixels is too short a line to give a usable scale.
    EXPECT_FALSE(model.AcceptCalibration(-1, "Other", 1, 100));
    EXPECT_FALSE(model.AcceptCalibration(0, "Other", 1, 0.25f));
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(model.Calibrations().Count(), 2);
}

// A dialog that reads its form once more when it goes, as the scale bar's dialog does.
class FormReadingDialog : public FormDialogIF {
public:
    FormReadingDialog(FormPropertiesIF* form, std::vector<int>& ids) : form_(form), ids_(ids) {}
    // Reads the form during destruction. If the form were deleted first, this would touch freed
    // memory, so the id recorded here also proves the order.
    ~FormReadingDialog() override { ids_.push_back(form_->GetId()); }
    int TemplateId() override { return form_->GetDialogId(); }
    void SetForm(FormPropertiesIF* form) override { form_ = form; }
    void ApplyEnter() override {}
    OverlayObjectIF* CalibLineOverlay() override { return nullptr; }

private:
    FormPropertiesIF* form_;
    // Refers to a vector in the test body, so the dialog has to be gone before the test returns.
    std::vector<int>& ids_;
};

TEST_F(MeasurePageTest, AFormsDialogGoesBeforeTheFormsAreRemoved)
{
    std::vector<int> closedOn;
    // Without a form the factory returns null, so in this test only form dialogs can be created.
    model.SetDialogFactory([&closedOn](FormPropertiesIF* form) -> std::unique_ptr<FormDialogIF> {
        return form ? std::make_unique<FormReadingDialog>(form, closedOn) : nullptr;
    });
    Init();
    DrawLine({100, 100}, {300, 100});
    FormManager& manager = *model.GetFormManager();
    model.ShowFormDialog(manager.Forms().back().get());
    ASSERT_NE(model.Dialog(), nullptr);
    // Called on the manager and not on the page: the page has to learn of the removal in time to
    // close the dialog while its form still exists.
    manager.RemoveAllForms();
    EXPECT_EQ(model.Dialog(), nullptr);
    EXPECT_EQ(closedOn, std::vector<int>{1});
}

// The calibration dialog as the page hosts it: it brings its own line holder.
class HolderDialog : public FormDialogIF, public CalibLineOutIF {
public:
    // The holder reports to this object through CalibLineOutIF, whose base part is already
    // constructed when the member is initialised.
    explicit HolderDialog(GdiObjectCnt& cache) : holder_(&cache, this) {}
    int TemplateId() override { return MeasurePageModel::kCalibrationDialog; }
    void SetForm(FormPropertiesIF*) override {}
    void ApplyEnter() override {}
    OverlayObjectIF* CalibLineOverlay() override { return &holder_; }
    void OnPixelLength(float) override {}

private:
    // Owned by value, so the overlay disappears together with the dialog. Any window still
    // pointing to it at that time would hold a dangling pointer.
    CalibLineHolder holder_;
};

TEST_F(MeasurePageTest, TheWindowLetsGoOfTheCalibrationLineBeforeItsDialogGoes)
{
    // The page asks for its calibration dialog by passing no form, the reverse of the factory in
    // the test above.
    model.SetDialogFactory([this](FormPropertiesIF* form) -> std::unique_ptr<FormDialogIF> {
        return form ? nullptr : std::make_unique<HolderDialog>(model.StyleCache());
    });
    Init();
    model.OnAddCalibration();
    ASSERT_NE(model.Dialog(), nullptr);
    // Dialog() gives a const pointer while CalibLineOverlay is not const, hence the cast. While
    // the dialog is open, its line holder takes the mouse input in place of the form manager.
    EXPECT_EQ(window.ActiveOverlay(), const_cast<FormDialogIF*>(model.Dialog())->CalibLineOverlay());
    // The window deactivates the overlay it leaves: the holder must still exist then.
    model.CloseCalibLine();
    EXPECT_EQ(model.Dialog(), nullptr);
    EXPECT_EQ(window.ActiveOverlay(), nullptr) << "nothing is measured";

    DrawLine({100, 100}, {300, 100});
    // The same sequence once more, now with a form present: this decides whether the window gets
    // the form manager back or no overlay at all.
    model.OnAddCalibration();
    model.CloseCalibLine();
    EXPECT_EQ(window.ActiveOverlay(), model.GetFormManager()) << "back to the measurements";
}

} // namespace
