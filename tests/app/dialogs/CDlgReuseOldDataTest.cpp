#include "app/dialogs/CDlgReuseOldData.h"

#include <QCheckBox>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(CDlgReuseOldDataTest, OnlyFoundKindsCanBeTickedAndReusingStartsWithAllOfThem)
{
    CDlgReuseOldData dialog(0x9, "Kelvora Quorvantix 2.9.0.1", nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Reuse old version data");
    for (int bit = 0; bit < 4; ++bit) {
        const bool found = bit == 0 || bit == 3;
        EXPECT_EQ(dialog.KindBox(bit)->isEnabled(), found) << bit;
        EXPECT_EQ(dialog.KindBox(bit)->isChecked(), found) << bit;
    }
    EXPECT_TRUE(dialog.ActionRadio(CDlgReuseOldData::kReuse)->isChecked());
    EXPECT_TRUE(dialog.RemoveRadio(false)->isChecked());
    dialog.accept();
    EXPECT_EQ(dialog.Result(), 0x9);
    EXPECT_EQ(dialog.RemovalFlags(), 0);
}

TEST(CDlgReuseOldDataTest, AnswersFollowTheChoices)
{
    struct Case {
        const char* name;
        std::function<void(CDlgReuseOldData&)> choose;
        int result;
        int removal;
    };
    const Case cases[] = {
        {"reuse without the shading files, remove",
         [](CDlgReuseOldData& d) {
             d.KindBox(3)->click();
             d.RemoveRadio(true)->click();
         },
         0x1, 15},
        {"ignore and remove", [](CDlgReuseOldData& d) {
             d.ActionRadio(CDlgReuseOldData::kIgnore)->click();
             d.RemoveRadio(true)->click();
         },
         0, 15},
        {"decide later drops remove", [](CDlgReuseOldData& d) {
             d.RemoveRadio(true)->click();
             d.ActionRadio(CDlgReuseOldData::kDecideLater)->click();
         },
         -1, 0},
        {"check manually drops remove", [](CDlgReuseOldData& d) {
             d.RemoveRadio(true)->click();
             d.ActionRadio(CDlgReuseOldData::kCheckManually)->click();
         },
         -2, 0},
        {"reuse with nothing ticked", [](CDlgReuseOldData& d) {
             d.KindBox(0)->click();
             d.KindBox(3)->click();
         },
         0, 0},
    };
    for (const Case& c : cases) {
        CDlgReuseOldData dialog(0x9, "old", nullptr);
        c.choose(dialog);
        dialog.accept();
        EXPECT_EQ(dialog.Result(), c.result) << c.name;
        EXPECT_EQ(dialog.RemovalFlags(), c.removal) << c.name;
    }
}

TEST(CDlgReuseOldDataTest, RemoveIsOfferedOnlyForReuseAndIgnore)
{
    CDlgReuseOldData dialog(0xF, "old", nullptr);
    dialog.RemoveRadio(true)->click();
    dialog.ActionRadio(CDlgReuseOldData::kDecideLater)->click();
    EXPECT_FALSE(dialog.RemoveRadio(true)->isEnabled());
    EXPECT_TRUE(dialog.RemoveRadio(false)->isChecked());
    dialog.ActionRadio(CDlgReuseOldData::kIgnore)->click();
    EXPECT_TRUE(dialog.RemoveRadio(true)->isEnabled());
    EXPECT_TRUE(dialog.RemoveRadio(false)->isChecked());
}

} // namespace
