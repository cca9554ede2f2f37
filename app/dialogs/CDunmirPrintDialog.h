#pragma once

#include "app/image/PrintLayout.h"

#include <memory>

class QPrinter;
class QWidget;

// The print dialog with the application's print options: the ten settings, whether the gallery
// selection is offered and whether it was chosen, and the printer the pages go to. Stand-in until
// the platform dialog with its options page is built: it answers with `answer` and prints to the
// printer as it is set up.
class CDunmirPrintDialog {
public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    CDunmirPrintDialog();
    ~CDunmirPrintDialog();

    // 1 (OK) or 2 (Cancel).
    int DoModal(QWidget* parent);
    QPrinter& Printer() { return *printer_; }

    PrintOptions options;
    // The gallery has a selection to offer; after OK, whether it is what is printed.
    bool selectionOffered = false;
    bool printSelection = false;
    int answer = kOk;

private:
    std::unique_ptr<QPrinter> printer_;
};
