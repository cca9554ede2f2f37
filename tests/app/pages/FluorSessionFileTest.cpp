#include "app/pages/FluorSessionFile.h"

#include "app/util/C42Log.h"
#include "app/util/UserPrompt.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The page's side of a read: the images it was asked to load and the gallery entries it made.
struct RecordingSink : FluorSessionSink {
    bool LoadChannelImage(int channel, const std::string& path) override
    {
        loaded.push_back(std::to_string(channel) + ":" + path);
        return !failLoad;
    }
    int AddChannelImages(const std::string& folder, const std::array<FluorSessionImage, FluorProject::kChannels>& list) override
    {
        channelFolder = folder;
        images = list;
        for (int j = 0; j < FluorProject::kChannels; ++j)
            entries += project->channels[j].m_bUse ? 1 : 0;
        return entries - 1;
    }
    int AddImageFile(const FluorMergeRecord& merge, const std::string& path, const std::string& title) override
    {
        saved.push_back({path, merge});
        titles.push_back(title);
        return entries++;
    }

    const FluorProject* project = nullptr;
    bool failLoad = false;
    int entries = 0;
    std::vector<std::string> loaded;
    std::string channelFolder;
    std::array<FluorSessionImage, FluorProject::kChannels> images;
    std::vector<FluorSavedImage> saved;
    std::vector<std::string> titles;
};

FluorProject TwoChannelProject()
{
    FluorProject project;
    project.projectName = "Proj";
    project.channels[0].m_strDye = "DAPI";
    project.channels[0].SetWavelength(460);
    project.channels[0].m_bUse = true;
    project.channels[0].m_dExposure = 100.5;
    project.channels[2].m_strDye = "GFP";
    project.channels[2].SetWavelength(510);
    project.channels[2].m_bUse = true;
    project.channels[2].m_dExposure = 1234;
    project.runningNumber = 3;
    return project;
}

FluorSessionContent TwoChannelFiles()
{
    FluorSessionContent content;
    content.images[0] = {"Scan_DAPI.TIF", 2, -1, ""};
    content.images[2] = {"Scan_GFP.TIF", 0, 0, ""};
    return content;
}

const char kUnused[] = "\"\"\t0\t808080\t0\t\"\"\t0\t0\t    0.00\t\"\"\n";

std::string ChannelLinesAfterCapture()
{
    return std::string("Brevantoskilund KelvoraStrandu-Vimel Merge-Session-Info V1.1\nProj\n5\n")
        + "\"DAPI\"\t460\tff2000\t1\t\"Scan_DAPI.TIF\"\t2\t-1\t  100.50\t\"DAPI\"\n" + kUnused
        + "\"GFP\"\t510\t88ff00\t1\t\"Scan_GFP.TIF\"\t0\t0\t 1234.00\t\"GFP\"\n" + kUnused + kUnused + "-1\t0\t\"\"\n";
}

class FluorSessionFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        C42Log::GetInstance().Open(logPath(), "T", "V", 6);
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            return static_cast<int>(kPromptOk);
        });
        sink.project = &read;
    }
    void TearDown() override { SetPromptHandler({}); }

    std::string logPath() const { return (temp / "vyk.log").string(); }
    std::string folder() const { return temp.path().string() + "/"; }
    std::string log() const
    {
        std::ifstream in(logPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Put(const std::string& bytes, const std::string& name = "info.flp") const
    {
        std::ofstream(temp / name, std::ios::binary) << bytes;
    }
    bool Read(const std::string& name = "info.flp") { return ReadFluorSessionFile(folder(), name, read, sink); }

    vyk::test::TempFolder temp;
    std::vector<std::string> prompts;
    FluorProject read;
    RecordingSink sink;
};

TEST_F(FluorSessionFileTest, WritesTheExactBytesAfterACaptureAndInGalleryMode)
{
    const FluorProject project = TwoChannelProject();
    FluorSessionContent content = TwoChannelFiles();
    EXPECT_EQ(FluorSessionText(project, content), ChannelLinesAfterCapture() + "0\n0\n");

    content.afterCapture = false;
    content.images[0].caption = "blue one";
    FluorSavedImage merged{"my result_1.tif", {}};
    merged.merge.count = 2;
    merged.merge.values[0][0] = 460;
    merged.merge.values[0][1] = 510;
    merged.merge.values[1][0] = merged.merge.values[1][1] = 100;
    merged.merge.values[2][0] = 128;
    merged.merge.values[2][1] = 200.5;
    content.saved = {merged, FluorSavedImage{"copy_2.tif", {}}};
    std::string expected = ChannelLinesAfterCapture();
    expected.replace(expected.find("\"DAPI\"\n"), 7, "\"blue one\"\n");
    expected += "2\n2\t\"my result_1.tif\"\t2\t460\t100\t128\t510\t100\t200.5\t\n3\t\"copy_2.tif\"\t0\t\n3\n";
    EXPECT_EQ(FluorSessionText(project, content), expected);
}

TEST_F(FluorSessionFileTest, TheFileIsUtf16WithMarkAndReplacesTheOldOneOnlyWhenComplete)
{
    const std::string path = (temp / "info.flp").string();
    Put("old project");
    FluorProject project = TwoChannelProject();
    project.projectName = "Größe";
    ASSERT_TRUE(WriteFluorSessionFile(path, project, TwoChannelFiles()));
    std::ifstream in(path, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE" "B\0", 4));
    EXPECT_EQ(bytes.find(std::string("\r\0", 2)), std::string::npos);
    EXPECT_NE(bytes.find(std::string("\xDF\0", 2)), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path + "~"));

    // A folder where the new file would be renamed to: the old file stays as it was.
    const std::string blocked = (temp / "blocked").string();
    std::filesystem::create_directories(blocked + "/inside");
    EXPECT_FALSE(WriteFluorSessionFile(blocked, project, TwoChannelFiles()));
    EXPECT_TRUE(std::filesystem::exists(blocked + "/inside"));
    EXPECT_FALSE(std::filesystem::exists(blocked + "~"));
    EXPECT_EQ(prompts.size(), 1u);
}

TEST_F(FluorSessionFileTest, ReadsWhatItWroteWithPictureIdsAfterTheChannels)
{
    FluorProject project = TwoChannelProject();
    project.rgbIndex = 4;
    project.useReference = true;
    project.referencePath = "/data/ref image.tif";
    FluorSessionContent content = TwoChannelFiles();
    content.afterCapture = false;
    content.images[2].caption = "green one";
    FluorSavedImage merged{"my result_1.tif", {}};
    merged.merge.count = 1;
    merged.merge.values[0][0] = 510;
    merged.merge.values[1][0] = 100;
    merged.merge.values[2][0] = 64;
    content.saved = {merged};
    ASSERT_TRUE(WriteFluorSessionFile((temp / "info.flp").string(), project, content));

    ASSERT_TRUE(Read());
    EXPECT_EQ(read.projectName, "Proj");
    EXPECT_EQ(read.channels[0], project.channels[0]);
    EXPECT_EQ(read.channels[2], project.channels[2]);
    EXPECT_EQ(sink.loaded, (std::vector<std::string>{"0:" + folder() + "Scan_DAPI.TIF", "2:" + folder() + "Scan_GFP.TIF"}));
    EXPECT_EQ(sink.images[0].shiftX, 2);
    EXPECT_EQ(sink.images[0].shiftY, -1);
    EXPECT_EQ(sink.images[2].caption, "green one");
    ASSERT_EQ(sink.saved.size(), 1u);
    EXPECT_EQ(sink.saved[0].fileName, folder() + "my result_1.tif");
    EXPECT_EQ(sink.titles[0], "my result_1");
    EXPECT_EQ(sink.saved[0].merge.count, 1);
    EXPECT_EQ(sink.saved[0].merge.values[2][0], 64);
    EXPECT_EQ(read.rgbIndex, 4);
    EXPECT_TRUE(read.useReference);
    EXPECT_EQ(read.referencePath, "/data/ref image.tif");
    EXPECT_EQ(read.runningNumber, 3);
    EXPECT_EQ(read.folder, folder());
}

// One file per version the program has written, 8-bit text without byte order mark.
struct VersionCase {
    const char* name;
    std::string text;
    const char* projectName;
    int shiftX;
    double exposure;
    const char* caption;
    int rgbIndex;
    double weight;
    int runningNumber;
};

TEST_F(FluorSessionFileTest, ReadsEveryVersionByItsTable)
{
    const std::string old = "Q.E.M. KelvoraStrandu-Vimel Merge-Session-Info V";
    const std::string magic = "Brevantoskilund KelvoraStrandu-Vimel Merge-Session-Info V";
    const std::string rest4 = std::string(4, '\n');
    const std::string unused5 = "\"\"\t0\t808080\t0\t\"\"\n";
    const std::string unused7 = "\"\"\t0\t808080\t0\t\"\"\t0\t0\n";
    const std::string unused9 = "\"\"\t0\t808080\t0\t\"\"\t0\t0\t0\t\"\"\n";
    auto repeat = [](const std::string& line, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += line;
        return out;
    };
    const VersionCase cases[] = {
        {"0.1 has no project name, running number is the record count",
            old + "0.1\n5\n\"DAPI\"\t460\t0\t1\t\"a.tif\"\n" + repeat(unused5, 4) + "1\n1\t\"m_0.tif\"\t1\t460\t100\t\n", "", 0, 0,
            "DAPI", -1, 128, 1},
        {"0.2 reads its project name", old + "0.2\nP\n5\n\"DAPI\"\t460\t0\t1\t\"a.tif\"\n" + repeat(unused5, 4) + "0\n", "P", 0, 0,
            "DAPI", -1, 128, 0},
        {"0.3 has a running number line",
            old + "0.3\nP\n5\n\"DAPI\"\t460\t0\t1\t\"a.tif\"\n" + repeat(unused5, 4) + "1\n1\t\"m_0.tif\"\t1\t460\t100\t\n7\n", "P", 0,
            0, "DAPI", -1, 128, 7},
        {"0.5 has shifts and three values per item",
            magic + "0.5\nP\n5\n\"DAPI\"\t460\t0\t1\t\"a.tif\"\t3\t4\n" + repeat(unused7, 4) + "1\n1\t\"m_0.tif\"\t1\t460\t100\t60\t\n7\n",
            "P", 3, 0, "DAPI", -1, 60, 7},
        {"1.0 has an integral exposure, a caption and the RGB line",
            magic + "1.0\nP\n5\n\"DAPI\"\t460\t0\t1\t\"a.tif\"\t3\t4\t100\t\"cap\"\n" + repeat(unused9, 4) + "2\t1\t\"r.tif\"\n0\n7\n",
            "P", 3, 100.0, "cap", 2, 0, 7},
        {"1.1 has a decimal exposure and an index of 5 means none",
            magic + "1.1\nP\n5\n\"DAPI\"\t460\t0\t1\t\"a.tif\"\t3\t4\t  100.50\t\"cap\"\n" + repeat(unused9, 4) + "5\t0\t\"\"\n0\n7\n",
            "P", 3, 100.5, "cap", -1, 0, 7},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.name);
        read = FluorProject();
        sink = RecordingSink();
        sink.project = &read;
        Put(c.text);
        ASSERT_TRUE(Read());
        EXPECT_EQ(read.projectName, c.projectName);
        EXPECT_EQ(sink.images[0].shiftX, c.shiftX);
        EXPECT_EQ(read.channels[0].m_dExposure, c.exposure);
        EXPECT_EQ(sink.images[0].caption, c.caption);
        EXPECT_EQ(read.rgbIndex, c.rgbIndex);
        if (!sink.saved.empty()) {
            EXPECT_EQ(sink.saved[0].merge.values[2][0], c.weight);
        }
        EXPECT_EQ(read.runningNumber, c.runningNumber);
    }
}

TEST_F(FluorSessionFileTest, EmissionsAreRoundedAndColouredByTheirWavelength)
{
    struct Case {
        const char* emission;
        int wavelength;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {"500", 500, 0xC2FF00}, {"600", 600, 0x002FFF}, {"389.6", 390, 0xFF000A}, {"50", 50, 0x808080}, {"250", 390, 0x7F0005},
        {"720", 700, 0x00007F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.emission);
        Put("Brevantoskilund KelvoraStrandu-Vimel Merge-Session-Info V1.1\nP\n5\n\"X\"\t" + std::string(c.emission)
            + "\tabcdef\t0\t\"\"\t0\t0\t1.00\t\"X\"\n" + std::string(4, '\n') + "-1\t0\t\"\"\n0\n0\n");
        read = FluorProject();
        // The four empty channel lines fail; the first line is what is checked.
        Read();
        EXPECT_EQ(read.channels[0].m_nWavelength, c.wavelength);
        EXPECT_EQ(read.channels[0].m_crColor, c.colour);
    }
}

TEST_F(FluorSessionFileTest, MalformedFilesFailWithTheirLogText)
{
    const std::string head = "Brevantoskilund KelvoraStrandu-Vimel Merge-Session-Info V1.1\nP\n";
    const std::string unused = "\"\"\t0\t0\t0\t\"\"\t0\t0\t0.00\t\"\"\n";
    std::string channels = "\"DAPI\"\t460\t0\t1\t\"a.tif\"\t0\t0\t1.00\t\"DAPI\"\n";
    for (int i = 0; i < 4; ++i)
        channels += unused;
    const std::string body = head + "5\n" + channels + "-1\t0\t\"\"\n";
    struct Case {
        const char* name;
        std::string text;
        const char* logged;
    };
    const Case cases[] = {
        {"unknown magic", "Session V1.1\n", "Magic-String der info.flp"},
        {"four channels", head + "4\n", "Anzahl der Filter in"},
        {"short channel line", head + "5\n\"DAPI\"\t460\t0\t1\t\"a.tif\"\t0\n", "(zero-based FilterNr=0)"},
        {"missing record count", body + "\n", "Anzahl der Merge-Datens"},
        {"picture id skips one", body + "1\n2\t\"m.tif\"\t0\t\n0\n", "PicID eines Merge-Datensatzes"},
        {"item count does not match", body + "1\n1\t\"m.tif\"\t2\t1\t2\t3\t\n0\n", "Anzahl der Items"},
        {"empty saved name", body + "1\n1\t\"\"\t0\t\n0\n", "Anzahl der Items"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        read = FluorProject();
        sink = RecordingSink();
        sink.project = &read;
        Put(c.text);
        const std::size_t before = log().size();
        EXPECT_FALSE(Read());
        EXPECT_NE(log().find(c.logged, before), std::string::npos);
    }
    read = FluorProject();
    Put(body + "0\n0\n");
    sink.failLoad = true;
    EXPECT_FALSE(Read());
}

TEST_F(FluorSessionFileTest, NamesReachingOutsideTheProjectFailBeforeAnythingIsOpened)
{
    const std::string head = "Brevantoskilund KelvoraStrandu-Vimel Merge-Session-Info V1.1\nP\n5\n";
    const std::string unused = "\"\"\t0\t0\t0\t\"\"\t0\t0\t0.00\t\"\"\n";
    std::string fourUnused;
    for (int i = 0; i < 4; ++i)
        fourUnused += unused;
    for (const char* name : {"..\\..\\x.tif", "/etc/x.tif", "../x.tif", "sub/x.tif"}) {
        SCOPED_TRACE(name);
        sink = RecordingSink();
        sink.project = &read;
        Put(head + "\"DAPI\"\t460\t0\t1\t\"" + name + "\"\t0\t0\t1.00\t\"DAPI\"\n" + fourUnused + "-1\t0\t\"\"\n0\n0\n");
        EXPECT_FALSE(Read());
        EXPECT_TRUE(sink.loaded.empty());

        sink = RecordingSink();
        sink.project = &read;
        Put(head + unused + fourUnused + "-1\t0\t\"\"\n1\n0\t\"" + name + "\"\t0\t\n0\n");
        EXPECT_FALSE(Read());
        EXPECT_TRUE(sink.saved.empty());
    }
}

TEST_F(FluorSessionFileTest, AFileInTheCodePageIsReadAsText)
{
    Put("Brevantoskilund KelvoraStrandu-Vimel Merge-Session-Info V1.1\r\nGr\xF6\xDF" "e\r\n5\r\n"
        "\"\"\t0\t0\t0\t\"\"\t0\t0\t0.00\t\"\"\r\n\"\"\t0\t0\t0\t\"\"\t0\t0\t0.00\t\"\"\r\n\"\"\t0\t0\t0\t\"\"\t0\t0\t0.00\t\"\"\r\n"
          "\"\"\t0\t0\t0\t\"\"\t0\t0\t0.00\t\"\"\r\n\"\"\t0\t0\t0\t\"\"\t0\t0\t0.00\t\"\"\r\n-1\t0\t\"\"\r\n0\r\n4\r\n");
    ASSERT_TRUE(Read());
    EXPECT_EQ(read.projectName, "Größe");
    EXPECT_EQ(read.runningNumber, 4);
}

} // namespace
