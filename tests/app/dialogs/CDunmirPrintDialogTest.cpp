// The print dialog's page of print options offscreen: the zoom edit's limits, its state by
// "Fit to page", the gallery selection offered or not, and OK and Cancel.
#include "app/dialogs/CDunmirPrintDialog.h"
#include "tests/app/dialogs/DialogFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

namespace {

class CDunmirPrintDialogTest : public DialogFixture {
protected:
    // Runs the dialog; `act` works on it while it is shown and closes it.
    int Run(const std::function<void()>& act)
    {
        QTimer::singleShot(0, &dialog, act);
        return dialog.DoModal(nullptr);
    }
    CDunmirPrintDialog dialog;
};

TEST_F(CDunmirPrintDialogTest, TheZoomStaysBetweenTenAndFourHundred)
{
    dialog.options.fitToPage = false;
    dialog.ToControls();
    QLineEdit* zoom = dialog.ZoomEdit();
    EXPECT_TRUE(zoom->isEnabled());
    zoom->clear();
    QTest::keyClicks(zoom, "450");
    EXPECT_EQ(zoom->text(), "400") << "at once";
    EXPECT_EQ(dialog.options.scale, 400);
    zoom->clear();
    QTest::keyClicks(zoom, "5");
    EXPECT_EQ(zoom->text(), "5");
    QFocusEvent leave(QEvent::FocusOut);
    QApplication::sendEvent(zoom, &leave);
    EXPECT_EQ(zoom->text(), "10");
    EXPECT_EQ(dialog.options.scale, 10);

    // "Fit to page" takes the zoom edit's place.
    dialog.FitToPage()->click();
    EXPECT_FALSE(zoom->isEnabled());
    EXPECT_TRUE(dialog.options.fitToPage);
}

TEST_F(CDunmirPrintDialogTest, OkReadsTheOptionsBackAndCancelLeavesThem)
{
    EXPECT_EQ(dialog.options.ToPreferences(), PrintOptions().ToPreferences()) << "the defaults";
    bool zoomEnabled = true;
    bool selectionOffered = true;
    ASSERT_EQ(Run([&] {
                  zoomEnabled = dialog.ZoomEdit()->isEnabled();
                  selectionOffered = dialog.testOption(QAbstractPrintDialog::PrintSelection);
                  item<QLineEdit>(*dialog.OptionsPage(), CDunmirPrintDialog::kTopMargin)->setText("25");
                  item<QCheckBox>(*dialog.OptionsPage(), CDunmirPrintDialog::kTimeStamp)->setChecked(false);
                  dialog.accept();
              }),
              CDunmirPrintDialog::kOk);
    EXPECT_FALSE(zoomEnabled) << "fit to page is on";
    EXPECT_FALSE(selectionOffered) << "no gallery selection";
    EXPECT_EQ(dialog.options.top, 25);
    EXPECT_FALSE(dialog.options.timeStamp);
    EXPECT_FALSE(dialog.printSelection);

    dialog.selectionOffered = true;
    ASSERT_EQ(Run([&] {
                  selectionOffered = dialog.testOption(QAbstractPrintDialog::PrintSelection);
                  item<QLineEdit>(*dialog.OptionsPage(), CDunmirPrintDialog::kLeftMargin)->setText("40");
                  dialog.reject();
              }),
              CDunmirPrintDialog::kCancel);
    EXPECT_TRUE(selectionOffered);
    EXPECT_EQ(dialog.options.left, 15);
    EXPECT_EQ(dialog.options.top, 25);

    ASSERT_EQ(Run([&] { dialog.accept(); }), CDunmirPrintDialog::kOk);
    EXPECT_TRUE(dialog.printSelection) << "the gallery selection comes preselected";
}

} // namespace
