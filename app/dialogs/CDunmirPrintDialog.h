#pragma once

#include "app/image/PrintLayout.h"

#include <QPrintDialog>

#include <memory>

class QCheckBox;
class QLineEdit;
class QPrinter;

// Keeps the printer alive for the print dialog that is built on it.
struct PrinterHolder {
    PrinterHolder();
    ~PrinterHolder();
    std::unique_ptr<QPrinter> ownPrinter;
};

// The platform print dialog with a page of the application's print options: zoom or fit to page,
// centred, merged image, time stamp, file name and the four margins in millimetres, and the
// current picture or the gallery's selection as what is printed.
class CDunmirPrintDialog : private PrinterHolder, public QPrintDialog {
public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    // Control ids of the options page (also its widgets' object names).
    enum : int {
        kZoomEdit = 2330,
        kFitToPage = 4046,
        kCentred = 2228,
        kMergedImage = 4054,
        kTimeStamp = 4063,
        kFileName = 4068,
        kTopMargin = 4073,
        kLeftMargin = 4074,
        kRightMargin = 4075,
        kBottomMargin = 4076,
    };

    CDunmirPrintDialog();
    ~CDunmirPrintDialog() override;

    // Shows the dialog with the members in its controls; 1 (OK, the members read back) or 2.
    int DoModal(QWidget* parent);
    QPrinter& Printer() { return *ownPrinter; }
    QWidget* OptionsPage() const { return page_; }
    QLineEdit* ZoomEdit() const { return zoom_; }
    QCheckBox* FitToPage() const { return fit_; }

    PrintOptions options;
    // The gallery has a selection to offer (preselected); after OK, whether it was chosen.
    bool selectionOffered = false;
    bool printSelection = false;

    // The controls take the members, and the members the controls.
    void ToControls();
    void FromControls();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* page_ = nullptr;
    QLineEdit* zoom_ = nullptr;
    QCheckBox* fit_ = nullptr;
    QCheckBox* centred_ = nullptr;
    QCheckBox* merged_ = nullptr;
    QCheckBox* stamp_ = nullptr;
    QCheckBox* name_ = nullptr;
    QLineEdit* margins_[4] = {};
};
