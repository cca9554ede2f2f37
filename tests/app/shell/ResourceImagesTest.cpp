#include "app/image/BitmapResource.h"
#include "app/resources/ProgramBitmaps.h"
#include "app/resources/RcBitmap.h"
#include "app/resources/RcTable.h"
#include "app/shell/RcImages.h"
#include "app/shell/RcModule.h"
#include "platform/loader/SharedLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class ResourceImagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shared = RcModule::Load(vyk::platform::programFolder(), "VykRc-Share.DLL");
        ASSERT_TRUE(shared);
        InstallRcImageLookup();
    }
    void TearDown() override
    {
        SetSharedRcModule(nullptr);
        SetCurrentRcModule(nullptr);
        SetBitmapLookup({});
        SetToolBarLookup({});
    }

    std::unique_ptr<RcModule> shared;
};

TEST_F(ResourceImagesTest, SharedLibraryHoldsTheImagesOfTheWindows)
{
    struct Image {
        int id;
        int width;
        int height;
    };
    const Image images[] = {
        {IDR_IMGWND_TOOLBAR, 16 * 45, 16}, {IDB_SPLASH, 420, 170},         {IDI_PROGRAM, 32, 32},
        {IDB_CTRL_TOOLBAR, 96, 32},        {IDB_NAVI_PLACEHOLDER, 160, 120}, {IDB_BLACK_COLOR, 32, 32},
        {RcNamedId("REFRESHU"), 22, 26},   {RcNamedId("REFRESHD"), 22, 26}, {RcNamedId("REFRESHF"), 22, 26},
        {RcNamedId("REFRESHX"), 22, 26},
    };
    for (const Image& image : images) {
        const void* data = nullptr;
        uint32_t size = 0;
        ASSERT_TRUE(shared->Entry(kRcBitmap, image.id, data, size)) << image.id;
        RcBitmapImage decoded;
        ASSERT_TRUE(DecodeRcBitmap(data, size, decoded)) << image.id;
        EXPECT_EQ(decoded.width, image.width) << image.id;
        EXPECT_EQ(decoded.height, image.height) << image.id;
        EXPECT_EQ(decoded.bitsPerPixel, 32) << image.id;
    }
    // The four states of the refresh button differ from each other.
    std::vector<std::vector<std::uint8_t>> states;
    for (const char* name : {"REFRESHU", "REFRESHD", "REFRESHF", "REFRESHX"}) {
        ResourceBitmap bitmap;
        ASSERT_TRUE(LoadResourceBitmap(RcNamedId(name), shared.get(), bitmap)) << name;
        for (const auto& earlier : states)
            EXPECT_NE(earlier, bitmap.bits) << name;
        states.push_back(bitmap.bits);
    }
    EXPECT_EQ(RcNamedId("REFRESH"), 0);
}

TEST_F(ResourceImagesTest, LookupAsksTheCurrentModuleThenTheSharedLibraryThenTheProgram)
{
    // The English library holds no images: the shared library answers.
    auto english = RcModule::Load(vyk::platform::programFolder(), "VykRc-ENU.dll");
    ASSERT_TRUE(english);
    SetCurrentRcModule(english.get());
    SetSharedRcModule(shared.get());
    ResourceBitmap bitmap;
    ASSERT_TRUE(LoadResourceBitmap(IDB_CTRL_TOOLBAR, nullptr, bitmap));
    EXPECT_EQ(bitmap.width, 96);
    std::vector<std::uint16_t> toolBar;
    ASSERT_TRUE(LoadResourceToolBar(IDR_IMGWND_TOOLBAR, toolBar));
    EXPECT_EQ(toolBar.size(), 4u + 32u);
    EXPECT_EQ(toolBar[1], 16);

    // Without any library the program's own copy answers, and an unknown id stays unknown.
    SetCurrentRcModule(nullptr);
    SetSharedRcModule(nullptr);
    ResourceBitmap own;
    ASSERT_TRUE(LoadResourceBitmap(IDB_CTRL_TOOLBAR, nullptr, own));
    EXPECT_EQ(own.bits, bitmap.bits);
    EXPECT_TRUE(LoadResourceToolBar(IDR_IMGWND_TOOLBAR, toolBar));
    EXPECT_FALSE(LoadResourceBitmap(9999, nullptr, own));
    EXPECT_FALSE(LoadResourceToolBar(9999, toolBar));
}

TEST_F(ResourceImagesTest, FrameAcceleratorsComeFromTheSharedLibrary)
{
    SetSharedRcModule(shared.get());
    const std::vector<RcAccel> always = LoadRcAccelerators(IDR_FRAME_ACCEL);
    const std::vector<RcAccel> zoom = LoadRcAccelerators(IDR_FRAME_ACCEL_ZOOM);
    ASSERT_EQ(always.size(), 24u);
    ASSERT_EQ(zoom.size(), always.size() + 2);
    // 4113 is 228 with the character keys "+" and "-" for zooming.
    std::vector<RcAccel> extra;
    for (const RcAccel& entry : zoom)
        if (std::find(always.begin(), always.end(), entry) == always.end())
            extra.push_back(entry);
    EXPECT_EQ(extra, (std::vector<RcAccel>{{0, '+', 34063}, {0, '-', 34066}}));
    EXPECT_EQ(always.front(), (RcAccel{RcAccel::kVirtualKey, 0x72, 32773}));
    // Without the library the program's copy answers the same.
    SetSharedRcModule(nullptr);
    EXPECT_EQ(LoadRcAccelerators(IDR_FRAME_ACCEL_ZOOM), zoom);
    EXPECT_TRUE(LoadRcAccelerators(9999).empty());
}

TEST_F(ResourceImagesTest, WindowMenusComeFromTheSharedLibrary)
{
    SetSharedRcModule(shared.get());
    RcMenu forms;
    ASSERT_TRUE(LoadRcMenu(IDR_MENU_FORMS, forms));
    EXPECT_EQ(forms.caption, "Forms");
    ASSERT_EQ(forms.items.size(), 9u);
    EXPECT_EQ(forms.items[0], (RcMenuItem{0, 219, "Line"}));
    EXPECT_EQ(forms.items[7].flags, RcMenuItem::kSeparator);
    EXPECT_EQ(forms.items[8], (RcMenuItem{0, 226, "Show results"}));
    RcMenu zoom;
    ASSERT_TRUE(LoadRcMenu(IDR_MENU_ZOOM, zoom));
    EXPECT_EQ(zoom.items.size(), 7u);
    for (int id : {IDR_MENU_GALLERY, IDR_MENU_CAMSELECT, IDR_MENU_MARKUP, IDR_MENU_AWB_CALIBRATION}) {
        RcMenu menu;
        EXPECT_TRUE(LoadRcMenu(id, menu)) << id;
    }
    RcMenu none;
    EXPECT_FALSE(LoadRcMenu(9999, none));
}

} // namespace
