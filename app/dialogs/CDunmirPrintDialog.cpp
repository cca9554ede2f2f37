#include "app/dialogs/CDunmirPrintDialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QVBoxLayout>

namespace {

QCheckBox* Box(QWidget* parent, int id, const char* text)
{
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    box->setObjectName(QString::number(id));
    return box;
}

QLineEdit* Edit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setValidator(new QIntValidator(0, 9999, edit));
    edit->setMaximumWidth(60);
    return edit;
}

int Value(const QLineEdit* edit)
{
    return edit->text().toInt();
}

} // namespace

PrinterHolder::PrinterHolder() : ownPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}
PrinterHolder::~PrinterHolder() = default;

CDunmirPrintDialog::CDunmirPrintDialog() : QPrintDialog(ownPrinter.get(), nullptr)
{
    setWindowTitle("Print");
    page_ = new QWidget;
    page_->setWindowTitle("Options");
    auto* layout = new QVBoxLayout(page_);

    auto* zoomGroup = new QGroupBox("Image zoom and location", page_);
    auto* zoomLayout = new QGridLayout(zoomGroup);
    fit_ = Box(zoomGroup, kFitToPage, "Fit to page");
    centred_ = Box(zoomGroup, kCentred, "Centered");
    zoom_ = Edit(zoomGroup, kZoomEdit);
    zoomLayout->addWidget(fit_, 0, 0);
    zoomLayout->addWidget(centred_, 0, 1);
    zoomLayout->addWidget(zoom_, 1, 0);
    zoomLayout->addWidget(new QLabel("% of normal size", zoomGroup), 1, 1);
    layout->addWidget(zoomGroup);

    auto* optionGroup = new QGroupBox("Print options", page_);
    auto* optionLayout = new QVBoxLayout(optionGroup);
    merged_ = Box(optionGroup, kMergedImage, "Print merged image");
    stamp_ = Box(optionGroup, kTimeStamp, "Print time stamp");
    name_ = Box(optionGroup, kFileName, "Print file name");
    for (QCheckBox* box : {merged_, stamp_, name_})
        optionLayout->addWidget(box);
    layout->addWidget(optionGroup);

    // Top, then left and right in a row, then bottom.
    auto* marginGroup = new QGroupBox("Margins [mm]", page_);
    auto* marginLayout = new QGridLayout(marginGroup);
    const int ids[4] = {kLeftMargin, kRightMargin, kTopMargin, kBottomMargin};
    for (int i = 0; i < 4; ++i)
        margins_[i] = Edit(marginGroup, ids[i]);
    marginLayout->addWidget(margins_[2], 0, 1);
    marginLayout->addWidget(margins_[0], 1, 0);
    marginLayout->addWidget(margins_[1], 1, 2);
    marginLayout->addWidget(margins_[3], 2, 1);
    layout->addWidget(marginGroup);
    setOptionTabs({page_});

    connect(fit_, &QCheckBox::toggled, this, [this](bool on) {
        FromControls();
        zoom_->setEnabled(!on);
    });
    connect(zoom_, &QLineEdit::textEdited, this, [this] {
        if (Value(zoom_) > PrintOptions::kMaxZoom)
            zoom_->setText(QString::number(PrintOptions::kMaxZoom));
        FromControls();
    });
    zoom_->installEventFilter(this);
}

CDunmirPrintDialog::~CDunmirPrintDialog() = default;

bool CDunmirPrintDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == zoom_ && event->type() == QEvent::FocusOut && Value(zoom_) < PrintOptions::kMinZoom) {
        zoom_->setText(QString::number(PrintOptions::kMinZoom));
        FromControls();
    }
    return QPrintDialog::eventFilter(watched, event);
}

void CDunmirPrintDialog::ToControls()
{
    // Setting a box reads the controls back, so the values are taken from a copy.
    const PrintOptions o = options;
    zoom_->setText(QString::number(o.scale));
    fit_->setChecked(o.fitToPage);
    centred_->setChecked(o.centred);
    merged_->setChecked(o.overlays);
    stamp_->setChecked(o.timeStamp);
    name_->setChecked(o.fileName);
    const int values[4] = {o.left, o.right, o.top, o.bottom};
    for (int i = 0; i < 4; ++i)
        margins_[i]->setText(QString::number(values[i]));
    zoom_->setEnabled(!o.fitToPage);
    options = o;
}

void CDunmirPrintDialog::FromControls()
{
    options.scale = Value(zoom_);
    options.fitToPage = fit_->isChecked();
    options.centred = centred_->isChecked();
    options.overlays = merged_->isChecked();
    options.timeStamp = stamp_->isChecked();
    options.fileName = name_->isChecked();
    options.left = Value(margins_[0]);
    options.right = Value(margins_[1]);
    options.top = Value(margins_[2]);
    options.bottom = Value(margins_[3]);
}

int CDunmirPrintDialog::DoModal(QWidget* parent)
{
    setParent(parent, windowFlags());
    // No page numbers; the copies and collation are the printer's. Printing to a PDF file stays
    // offered: it is the system's own way to a file, and without a printer the only one.
    QAbstractPrintDialog::PrintDialogOptions shown = PrintCollateCopies | PrintShowPageSize | PrintToFile;
    if (selectionOffered)
        shown |= PrintSelection;
    setOptions(shown);
    setPrintRange(selectionOffered ? Selection : AllPages);
    const PrintOptions before = options;
    ToControls();
    if (exec() != QDialog::Accepted) {
        options = before;
        printSelection = false;
        return kCancel;
    }
    FromControls();
    printSelection = selectionOffered && printRange() == Selection;
    return kOk;
}
