#include "app/dialogs/FluorScenePresenter.h"
#include "app/image/VykImg.h"
#include "app/pages/FluorGalleryIF.h"
#include "app/pages/FluorPresenter.h"
#include "app/shell/AppMessages.h"
#include "app/shell/VykPreferences.h"
#include "tests/app/pages/PagePresenterFixture.h"
#include "tests/app/pages/StackImages.h"

#include <filesystem>
#include <fstream>

namespace {

class FluorCamCtrl : public PageCamCtrl {
public:
    using PageCamCtrl::PageCamCtrl;
    bool GetScanModeInfo(int, int* shots) override
    {
        if (shots)
            *shots = scan ? 4 : 0;
        return scan;
    }
    bool IsColorCam() const override { return colour; }
    bool scan = false;
    bool colour = true;
};

class FluorCmdProc : public PageCmdProc {
public:
    bool IsDetailShown() override { return detail; }
    int GetCaptureRes() override { return 1; }
    std::string GetImageFileName() override { return imageFileName; }
    unsigned GetAutoExposureFlags() override { return continuous ? 1u : 0u; }
    void SetColorPreset(int value, bool) override
    {
        calls.push_back("SetColorPreset(" + std::to_string(value) + ")");
        preset = value;
    }
    void ResetDisplayGain() override { calls.push_back("ResetDisplayGain"); }
    bool IsGalleryShown() override { return true; }
    bool detail = false;
};

// A gallery that holds its entries as a list: enough for the page's rules around it.
class ListGallery : public FluorGalleryIF {
public:
    struct Entry {
        std::string path;
        std::string caption;
        bool channel = false;
        int shiftX = 0;
        FluorMergeRecord merge;
    };
    void RemoveAll() override { entries.clear(); }
    void SetItemText(int index, const std::string& text) override { entries[index].caption = text; }
    int GetItemCount() override { return static_cast<int>(entries.size()); }
    int GetSelectedIndex() override { return entries.empty() ? -1 : selected; }
    std::string GetItemText(int index) override { return entries[index].caption; }
    bool HasChannelData(int index) override { return entries[index].channel; }
    bool IsShifted(int index) override { return entries[index].shiftX != 0; }
    bool IsMergeShown() override { return merged; }
    bool CanMerge() override { return mergeable; }
    int AddChannelImages(const std::string& folder, const std::array<FluorSessionImage, FluorProject::kChannels>& images) override
    {
        for (const FluorSessionImage& image : images) {
            if (!image.fileName.empty())
                entries.push_back({folder + image.fileName, image.caption, true, image.shiftX, {}});
        }
        return GetItemCount() - 1;
    }
    int AddImageFile(const FluorMergeRecord* merge, const std::string& path, const std::string& title) override
    {
        entries.push_back({path, title, false, 0, merge ? *merge : FluorMergeRecord()});
        return GetItemCount() - 1;
    }
    bool SetMergeMode() override { return merged = mergeable; }
    void ClearMerge() override { merged = false; }
    void ShiftSelected(int x, int, bool add) override { entries[selected].shiftX = add ? entries[selected].shiftX + x : x; }
    void UpdateMergedImage() override {}
    void StoreShiftsToPreferences() override {}
    bool SaveSelectedImage(const std::string& path) override { return Touch(path); }
    bool SaveMergedImage(const std::string& path) override { return Touch(path); }
    void GetChannelSettings(FluorMergeRecord& record) override { record.count = merged ? 2 : record.count; }
    void GetSessionContent(FluorSessionContent& content) override
    {
        int used = 0;
        for (const Entry& entry : entries) {
            if (entry.channel)
                ++used;
            else
                content.saved.push_back({std::filesystem::path(entry.path).filename().string(), entry.merge});
        }
    }
    bool Touch(const std::string& path) { return static_cast<bool>(std::ofstream(path) << "x"); }

    std::vector<Entry> entries;
    int selected = 0;
    bool merged = false;
    bool mergeable = false;
};

class FluorPresenterTest : public PagePresenterFixture {
protected:
    void SetUp() override
    {
        PagePresenterFixture::SetUp();
        UseCmdProc<FluorCmdProc>();
        cam = std::make_unique<FluorCamCtrl>(cmdProc.get());
        cmdProc->camCtrl = cam.get();
        fluorCmdProc().pictures = (temp / "pictures").string() + "/";
        std::filesystem::create_directories(temp / "pictures");
        calls.createSceneDialog = [this](int skipped, int rgbShot) {
            scenes.push_back({skipped, rgbShot});
            return true;
        };
        calls.destroySceneDialog = [this] { ++destroyed; };
        calls.showGalleryRow = [this](bool show) { galleryRow = show; };
        calls.now = [] {
            std::tm t{};
            t.tm_year = 126;
            t.tm_mon = 11;
            t.tm_mday = 20;
            t.tm_hour = 7;
            t.tm_min = 5;
            t.tm_sec = 9;
            return t;
        };
        calls.attachGallery = [this]() -> FluorGalleryIF* { return attached ? attached : channels.get(); };
        presenter = std::make_unique<FluorPresenter>(cmdProc.get(), calls);
        channels = std::make_unique<FluorGalleryChannels>(cmdProc.get(), presenter.get());
    }
    void TearDown() override
    {
        channels.reset();
        presenter.reset();
        cmdProc->camCtrl = camCtrl.get();
        cam.reset();
        PagePresenterFixture::TearDown();
    }
    FluorCmdProc& fluorCmdProc() { return static_cast<FluorCmdProc&>(*cmdProc); }

    // Two named channels with exposures, channel 0 used.
    static FluorPageInput Channels()
    {
        FluorPageInput input;
        input.names = {"DAPI", "GFP", "", "", ""};
        input.emissions = {460, 510, 0, 0, 0};
        input.exposures = {100, 20, 0, 0, 0};
        input.use = {true, true, false, false, false};
        input.mergedName = "merged";
        input.projectName = "Proj";
        return input;
    }

    std::unique_ptr<FluorCamCtrl> cam;
    FluorPageCalls calls;
    std::unique_ptr<FluorPresenter> presenter;
    // A project opens in the gallery's entries, or in `attached` when set.
    void UseGallery(FluorGalleryIF* gallery)
    {
        attached = gallery;
        presenter->SetGallery(gallery);
    }
    std::unique_ptr<FluorGalleryChannels> channels;
    FluorGalleryIF* attached = nullptr;
    std::vector<std::pair<int, int>> scenes;
    int destroyed = 0;
    bool galleryRow = false;
};

TEST_F(FluorPresenterTest, EmissionsGiveTheirColourAndTheUseBoxFollowsItsRule)
{
    struct Case {
        unsigned typed;
        int shown;
        std::uint32_t colour;
        bool useEnabled;
    };
    const Case cases[] = {
        {405, 405, 0xFF0009, true}, {120, 390, 0x7F0005, true}, {695, 700, 0x00007F, true}, {99, 99, 0x808080, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FluorPageInput input = Channels();
        input.emissions[0] = c.typed;
        presenter->OnChannelChange(input);
        const FluorChannel& channel = presenter->Project().channels[0];
        EXPECT_EQ(channel.m_nWavelength, c.shown);
        EXPECT_EQ(channel.m_crColor, c.colour);
        EXPECT_EQ(presenter->View().rows[0].useEnabled, c.useEnabled);
        EXPECT_EQ(presenter->View().rows[0].swatch, c.colour);
    }
    // Without an emission the RGB channel still may be used.
    FluorPageInput input = Channels();
    input.names[0] = "*";
    input.emissions[0] = 50;
    presenter->OnChannelChange(input);
    EXPECT_TRUE(presenter->View().rows[0].useEnabled);
    EXPECT_EQ(presenter->View().rows[0].swatch, 0u);
    EXPECT_EQ(presenter->View().referenceRow, 0);
}

TEST_F(FluorPresenterTest, TheRgbChannelAndTheNameRules)
{
    FluorPageInput input = Channels();
    input.names[3] = "*";
    input.emissions[3] = 0;
    presenter->OnNameKillFocus(3, input);
    EXPECT_EQ(presenter->Project().rgbIndex, 3);
    EXPECT_EQ(presenter->Project().channels[3].m_strDye, "rgb");
    EXPECT_EQ(presenter->View().rows[3].name, "*rgb");

    input.names[3] = presenter->View().rows[3].name;
    input.names[1] = "*GFP";
    presenter->OnNameKillFocus(1, input);
    EXPECT_EQ(presenter->Project().rgbIndex, 1);
    EXPECT_EQ(presenter->Project().channels[1].m_strDye, "GFP");
    EXPECT_EQ(presenter->Project().channels[3].m_strDye, "imgrgb");

    prompts.clear();
    input = Channels();
    input.names[1] = "DAPI";
    input.emissions[2] = 460;
    input.names[2] = "Cy3";
    presenter->OnChannelChange(input);
    EXPECT_EQ(prompts, (std::vector<std::string>{"Identical dye entries not allowed!", "Identical emission entries not allowed!"}));
    EXPECT_EQ(presenter->Project().channels[1].m_strDye, "GFP");
    EXPECT_EQ(presenter->Project().channels[2].m_strDye, "");

    struct NameCase {
        const char* project;
        const char* dye;
        const char* wantProject;
        const char* wantDye;
    };
    const NameCase names[] = {{"a/b", "DA PI", "xxx", "xxx"}, {"a-b+c", "D-1", "a-b+c", "xxx"}, {"ok_1", "Dye_1", "ok_1", "Dye_1"}};
    for (const NameCase& c : names) {
        SCOPED_TRACE(c.project);
        input = Channels();
        input.projectName = c.project;
        input.names[0] = c.dye;
        presenter->OnProjectNameKillFocus(input);
        EXPECT_EQ(presenter->Project().projectName, c.wantProject);
        EXPECT_EQ(presenter->Project().channels[0].m_strDye, c.wantDye);
    }
}

TEST_F(FluorPresenterTest, ExposureEditsAndSlider)
{
    cmdProc->exposure = 37.5;
    struct Case {
        double typed;
        int state;
        double applied;
    };
    const Case cases[] = {{0, 0, 37.5}, {-4, 0, 37.5}, {20000, 0, 10000}, {12, 1, 37.5}, {12.5, 0, 12.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(presenter->ApplyExposure(0, c.typed, c.state), c.applied);
        EXPECT_EQ(presenter->Project().channels[0].m_dExposure, c.applied);
    }
    EXPECT_FALSE(called("SetExposure"));
    EXPECT_DOUBLE_EQ(FluorPresenter::TimeOf(40), 100.0);
    EXPECT_EQ(FluorPresenter::SliderOf(100), 40);
    EXPECT_EQ(FluorPresenter::SliderOf(0), 0);
    EXPECT_EQ(FluorPresenter::SliderOf(10000), 80);

    presenter->OnExposureFocus(2, 10);
    EXPECT_TRUE(presenter->View().sliderEnabled);
    EXPECT_EQ(presenter->View().slider, 20);
    presenter->OnSliderEnd(40);
    EXPECT_DOUBLE_EQ(presenter->Project().channels[2].m_dExposure, 100.0);
    presenter->OnExposureKillFocus(2, 100, 0, false);
    EXPECT_FALSE(presenter->View().sliderEnabled);
}

TEST_F(FluorPresenterTest, StartMakesTheProjectFolderAndNamesEachChannelFile)
{
    cmdProc->saveFormat = 0;
    cmdProc->project = "Scan_";
    presenter->OnStart(Channels());
    const std::string folder = fluorCmdProc().pictures + "20261220_070509_Proj/";
    EXPECT_EQ(presenter->Project().folder, folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0], std::make_pair(-1, -1));
    EXPECT_TRUE(called("SetGain(1)"));
    EXPECT_FALSE(presenter->View().channelControlsEnabled);
    EXPECT_FALSE(presenter->View().startEnabled);
    presenter->OnNextChannel(-1, 0);
    EXPECT_EQ(cmdProc->imageFileName, folder + "Scan_DAPI.BMP");
    EXPECT_TRUE(presenter->View().rows[0].exposureEnabled);
    EXPECT_FALSE(presenter->View().rows[1].exposureEnabled);
    for (const auto& [format, extension] : {std::pair{1, ".TIF"}, {2, ".TIF"}, {3, ".JPG"}, {5, ".JPG"}}) {
        cmdProc->saveFormat = format;
        EXPECT_EQ(presenter->ChannelFileName(1), std::string("Scan_GFP") + extension);
    }
}

TEST_F(FluorPresenterTest, StartRefusals)
{
    struct Case {
        const char* name;
        std::function<void(FluorPageInput&)> arrange;
        const char* prompt;
    };
    const Case cases[] = {
        {"detail window", [this](FluorPageInput&) { fluorCmdProc().detail = true; }, "Please close focus window first."},
        {"scan mode", [this](FluorPageInput&) { cam->scan = true; }, "Scan mode not allowed"},
        {"reference image",
            [this](FluorPageInput& input) {
                input.names[1] = "*GFP";
                input.referenceChecked = true;
                presenter->Project().referencePath = (temp / "missing.tif").string();
            },
            "Invalid RGB reference image filename\n("},
        {"folder",
            [this](FluorPageInput&) {
                std::ofstream(temp / "plain") << "x";
                fluorCmdProc().pictures = (temp / "plain").string() + "/";
            },
            "Folder cannot be created.\n'"},
    };
    const std::string pictures = fluorCmdProc().pictures;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fluorCmdProc().detail = false;
        cam->scan = false;
        fluorCmdProc().pictures = pictures;
        presenter = std::make_unique<FluorPresenter>(cmdProc.get(), calls);
        FluorPageInput input = Channels();
        c.arrange(input);
        prompts.clear();
        presenter->OnStart(input);
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0].rfind(c.prompt, 0), 0u) << prompts[0];
        EXPECT_TRUE(scenes.empty());
        EXPECT_TRUE(presenter->Project().folder.empty());
    }
}

TEST_F(FluorPresenterTest, TheSceneStepsThroughTheUsedChannelsAndRestoresAtItsEnd)
{
    std::array<FluorChannel, 5> channels;
    for (int i : {1, 3, 4}) {
        channels[i].m_strDye = "C" + std::to_string(i);
        channels[i].SetWavelength(400 + 50 * i);
        channels[i].m_bUse = true;
        channels[i].m_dExposure = 10.0 * i;
    }
    channels[4].m_strDye = "rgb";
    struct Case {
        const char* name;
        int skipped;
        int rgbShot;
        std::vector<std::pair<unsigned, std::pair<intptr_t, intptr_t>>> messages;
    };
    const Case cases[] = {
        {"reference image", 4, -1, {{WM_FLUOR_CHANNEL, {-1, 1}}, {WM_FLUOR_CHANNEL, {1, 3}}, {WM_CMD_DONE, {0, 0}}}},
        {"colour shot", -1, 4,
            {{WM_FLUOR_CHANNEL, {-1, 1}}, {WM_FLUOR_CHANNEL, {1, 3}}, {WM_FLUOR_CHANNEL, {3, 4}}, {WM_CMD_DONE, {0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<unsigned, std::pair<intptr_t, intptr_t>>> sent;
        FluorScenePresenter scene(cmdProc.get(), [&](unsigned msg, intptr_t w, intptr_t l) { sent.push_back({msg, {w, l}}); });
        int captures = 0;
        scene.SetCapture([&] { ++captures; });
        scene.SetChannels(channels, c.skipped, c.rgbShot);
        cmdProc->preset = 1;
        scene.OnInitDialog();
        EXPECT_EQ(scene.View().label, "C1");
        EXPECT_EQ(scene.View().instruction, "Please insert filter:");
        EXPECT_EQ(scene.View().swatch, channels[1].m_crColor);
        EXPECT_EQ(cmdProc->preset, 2);
        EXPECT_EQ(cmdProc->exposure, 10);
        while (scene.View().captureEnabled) {
            scene.OnCapture();
            EXPECT_FALSE(scene.View().captureEnabled);
            if (scene.CurrentChannel() == 4) {
                EXPECT_EQ(scene.View().label, "RGB color shot");
                EXPECT_EQ(scene.View().swatch, 0u);
                EXPECT_EQ(cmdProc->preset, 1);
            }
            scene.OnCaptureStored(true);
        }
        EXPECT_EQ(sent, c.messages);
        EXPECT_EQ(captures, static_cast<int>(c.messages.size()) - 1);
        EXPECT_FALSE(scene.View().cancelEnabled);
        scene.OnDestroy();
        EXPECT_EQ(cmdProc->preset, 1);
    }
}

TEST_F(FluorPresenterTest, ACancelledSceneRestoresExposureFileNameAndAutoExposure)
{
    std::array<FluorChannel, 5> channels;
    channels[0].m_strDye = "DAPI";
    channels[0].m_bUse = true;
    channels[0].m_dExposure = 250;
    channels[2] = channels[0];
    channels[2].m_strDye = "GFP";
    cmdProc->exposure = 42;
    cmdProc->imageFileName = "/pictures/before.tif";
    cmdProc->continuous = true;
    cmdProc->twain = true;
    cmdProc->closeSourceAfterCapture = true;
    std::vector<unsigned> sent;
    FluorScenePresenter scene(cmdProc.get(), [&](unsigned msg, intptr_t, intptr_t) { sent.push_back(msg); });
    scene.SetChannels(channels, -1, -1);
    scene.OnInitDialog();
    EXPECT_FALSE(cmdProc->continuous);
    EXPECT_FALSE(cmdProc->closeSourceAfterCapture);
    EXPECT_TRUE(cmdProc->IsFluorSceneMode());
    EXPECT_EQ(cmdProc->exposure, 250);
    cmdProc->imageFileName = "/project/Image_DAPI.TIF";
    scene.OnCaptureStored(true);
    scene.OnCaptureStored(false);
    EXPECT_EQ(sent, (std::vector<unsigned>{WM_FLUOR_CHANNEL, WM_FLUOR_CHANNEL, WM_FLUOR_SCENE_END}));
    scene.OnDestroy();
    EXPECT_EQ(cmdProc->exposure, 42);
    EXPECT_EQ(cmdProc->imageFileName, "/pictures/before.tif");
    EXPECT_TRUE(cmdProc->continuous);
    EXPECT_TRUE(cmdProc->closeSourceAfterCapture);
    EXPECT_FALSE(cmdProc->IsFluorSceneMode());

    // Without a used channel only Cancel works.
    FluorScenePresenter empty(cmdProc.get(), [&](unsigned msg, intptr_t, intptr_t) { sent.push_back(msg); });
    const std::array<FluorChannel, 5> none;
    empty.SetChannels(none, -1, -1);
    empty.OnInitDialog();
    EXPECT_FALSE(empty.View().captureEnabled);
    EXPECT_EQ(empty.View().instruction, "No filter activated! Click 'Cancel'.");
}

TEST_F(FluorPresenterTest, AFinishedSceneOpensTheProjectAndSavesIntoIt)
{
    ListGallery gallery;
    UseGallery(&gallery);
    cmdProc->saveFormat = 1;
    cmdProc->project = "Image_";
    presenter->OnStart(Channels());
    const std::string folder = presenter->Project().folder;
    for (const char* name : {"Image_DAPI.TIF", "Image_GFP.TIF"}) {
        VykImg image;
        ASSERT_TRUE(vyk::test::MakeStackImage(image, VykImg::kDib24, 6, 4, 1));
        ASSERT_TRUE(image.Write(folder + name, 0));
    }
    presenter->OnSceneDone();
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(galleryRow);
    ASSERT_EQ(gallery.entries.size(), 2u);
    EXPECT_EQ(gallery.entries[1].path, folder + "Image_GFP.TIF");
    ASSERT_NE(presenter->ChannelImage(0), nullptr);
    EXPECT_NE(presenter->ChannelImage(0)->GetDibBits(), nullptr);
    EXPECT_TRUE(presenter->View().doneEnabled);
    EXPECT_FALSE(presenter->View().channelControlsEnabled);

    gallery.merged = gallery.mergeable = true;
    presenter->OnSave();
    ASSERT_EQ(gallery.entries.size(), 3u);
    EXPECT_EQ(gallery.entries[2].path, folder + "merged_0.TIF");
    EXPECT_EQ(gallery.entries[2].merge.count, 2);
    EXPECT_FALSE(presenter->View().saveEnabled);

    FluorProject reread;
    struct Counting : FluorSessionSink {
        bool LoadChannelImage(int, const std::string&) override { return true; }
        int AddChannelImages(const std::string&, const std::array<FluorSessionImage, FluorProject::kChannels>&) override { return 1; }
        int AddImageFile(const FluorMergeRecord&, const std::string& path, const std::string&) override
        {
            saved.push_back(path);
            return 2;
        }
        std::vector<std::string> saved;
    } sink;
    ASSERT_TRUE(ReadFluorSessionFile(folder, "info.flp", reread, sink));
    EXPECT_EQ(sink.saved, (std::vector<std::string>{folder + "merged_0.TIF"}));
    EXPECT_EQ(reread.runningNumber, 1);

    presenter->OnDone();
    EXPECT_FALSE(galleryRow);
    EXPECT_TRUE(gallery.entries.empty());
    EXPECT_TRUE(presenter->Project().folder.empty());
    EXPECT_TRUE(presenter->View().channelControlsEnabled);
}

TEST_F(FluorPresenterTest, AProjectThatFailsToLoadRestoresTheChannels)
{
    ListGallery gallery;
    UseGallery(&gallery);
    presenter->OnChannelChange(Channels());
    const std::string folder = (temp / "broken").string() + "/";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "info.flp") << "Brevantoskilund KelvoraStrandu-Vimel Merge-Session-Info V1.1\nP\n5\n"
                                     "\"X\"\t500\t0\t0\t\"\"\t0\t0\t1.00\t\"X\"\n\"Y\"\n";
    prompts.clear();
    presenter->LoadSession(folder, "info.flp");
    EXPECT_EQ(presenter->Project().channels[0].m_strDye, "DAPI");
    EXPECT_EQ(presenter->Project().channels[1].m_strDye, "GFP");
    EXPECT_TRUE(presenter->Project().folder.empty());
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "Failed to load fluorescence project\n'" + folder + "info.flp'");
    EXPECT_TRUE(presenter->View().channelControlsEnabled);
}

TEST_F(FluorPresenterTest, TheGalleryNotificationsSetTheShiftAndSaveButtons)
{
    ListGallery gallery;
    UseGallery(&gallery);
    gallery.entries = {{"a", "a", true, 0, {}}, {"b", "b", true, 3, {}}, {"m", "m", false, 0, {}}};
    gallery.merged = true;
    presenter->OnSelectPic(1);
    EXPECT_TRUE(presenter->View().shiftEnabled);
    EXPECT_TRUE(presenter->View().resetEnabled);
    EXPECT_TRUE(presenter->View().saveEnabled);
    presenter->OnSelectPic(2);
    EXPECT_FALSE(presenter->View().shiftEnabled);
    EXPECT_FALSE(presenter->View().saveEnabled);
    gallery.selected = 1;
    presenter->OnShiftReset();
    EXPECT_EQ(gallery.entries[1].shiftX, 0);
    EXPECT_FALSE(presenter->View().resetEnabled);
    EXPECT_EQ(FluorPresenter::RenamedCaption("new\"name"), "new");
}

} // namespace
