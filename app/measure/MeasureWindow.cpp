/*
 * Shows the measurement rows in a dialog and passes the user's actions on to the overlay. Each
 * change goes into the MeasureTable first, and ShowRow then copies the whole row into the widget,
 * so widget row n has to stay table row n. In the other direction, OnSelectionChanged compares the
 * widget with the table and reports the differences through the window's out pointer.
 * ToggleVisible has to build the dialog before the list accepts rows; until then the list's
 * changes are dropped.
 */
#include "app/measure/MeasureWindow.h"

#include "app/image/BitmapResource.h"
#include "app/resources/ProgramBitmaps.h"
#include "app/shell/RcImages.h"
#include "app/util/CAlphaImageList.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kImageToolBar = 130;

// Hides instead of closing, so the rows stay.
class ResultDialog : public QDialog {
public:
    ResultDialog(QWidget* parent, MeasureWindow* owner) : QDialog(parent), owner_(owner) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Ignoring the event keeps Qt from closing the dialog itself; OnClose hides it and tells
        // the overlay.
        event->ignore();
        owner_->OnClose();
    }

private:
    MeasureWindow* owner_;
};

// The image window's tool icons by tool number.
std::vector<QIcon> ToolIcons()
{
    std::vector<std::uint16_t> words;
    CAlphaImageList images;
    // Create takes words 1 and 2, so at least three words must have been loaded; on failure the
    // rows simply get no icons.
    if (!LoadResourceToolBar(kImageToolBar, words) || words.size() < 3 || !images.Create(words[1], words[2], 0) ||
        !images.LoadBitmap(kImageToolBar))
        return {};
    std::vector<QIcon> icons;
    // QImage only wraps the pixel buffer, which belongs to the local image list; copy() gives the
    // icon pixels of its own.
    for (const AlphaImage& image : images.Normal())
        icons.emplace_back(QPixmap::fromImage(
            QImage(image.bgra.data(), image.width, image.height, QImage::Format_ARGB32).copy()));
    return icons;
}

// Adds the Qt modifier bits to the key code: key 0x43 with kControl becomes Ctrl+C.
QKeySequence KeyOf(const RcAccel& entry)
{
    int key = entry.key;
    if (entry.flags & RcAccel::kControl)
        key |= Qt::CTRL;
    if (entry.flags & RcAccel::kShift)
        key |= Qt::SHIFT;
    if (entry.flags & RcAccel::kAlt)
        key |= Qt::ALT;
    return QKeySequence(key);
}

} // namespace

bool MeasureList::Init(QTableWidget* widget)
{
    widget_ = widget;
    widget->setObjectName(QString::number(kControlId));
    widget->setColumnCount(MeasureTable::kColumns);
    widget->setSelectionBehavior(QAbstractItemView::SelectRows);
    widget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    widget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorting would reorder the widget's rows and break the match between widget row and table
    // index that ShowRow and OnSelectionChanged rely on.
    widget->setSortingEnabled(false);
    widget->verticalHeader()->hide();
    const std::array<std::string, MeasureTable::kColumns> header = MeasureTable::HeaderTexts();
    const QFontMetrics metrics(widget->font());
    const int pad = metrics.horizontalAdvance("XXX");
    int total = 0;
    for (int column = 0; column < MeasureTable::kColumns; ++column) {
        const QString text = QString::fromStdString(header[static_cast<std::size_t>(column)]);
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        widget->setHorizontalHeaderItem(column, item);
        // Column 0 also carries the icon, hence its extra 16 pixels. From column 2 on, even
        // columns hold names and odd ones values, so the width is the larger of the header text
        // and a sample of that kind, plus the padding.
        int width = 0;
        if (column == 0)
            width = metrics.horizontalAdvance("00") + pad + 16;
        else if (column == 1)
            width = metrics.horizontalAdvance("XXXXXXXX") + pad;
        else
            width = std::max(metrics.horizontalAdvance(text),
                             metrics.horizontalAdvance(column % 2 == 0 ? "XXX" : "+0.00000")) +
                    pad;
        widget->setColumnWidth(column, width);
        total += width;
    }
    // The widget owns each shortcut, and the WidgetShortcut context lets it fire only while the
    // table itself has the focus.
    for (const RcAccel& entry : LoadRcAccelerators(IDR_RESULTS_ACCEL))
        if (entry.command == kCopyCommand)
            QObject::connect(new QShortcut(KeyOf(entry), widget, nullptr, nullptr, Qt::WidgetShortcut),
                             &QShortcut::activated, widget, [this] { CopyToClipboard(); });
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is read from the resource at each request. Qt gives a scroll area's request
    // position in viewport coordinates, so it is mapped through the viewport. exec returns null
    // when the user dismisses the menu, and then nothing is copied.
    QObject::connect(widget, &QWidget::customContextMenuRequested, widget, [this](const QPoint& at) {
        RcMenu menu;
        if (!widget_ || !LoadRcMenu(IDR_MENU_RESULTS, menu))
            return;
        QMenu popup;
        for (const RcMenuItem& item : menu.items)
            if (item.flags & RcMenuItem::kSeparator)
                popup.addSeparator();
            else
                popup.addAction(QString::fromStdString(item.text))->setData(item.command);
        if (QAction* chosen = popup.exec(widget_->viewport()->mapToGlobal(at)); chosen && chosen->data().toInt() == kCopyCommand)
            CopyToClipboard();
    });
    QObject::connect(widget, &QTableWidget::itemSelectionChanged, widget, [this] { OnSelectionChanged(); });
    // ToggleVisible reads this sum back to size the dialog.
    widget->setProperty("columnsWidth", total);
    return true;
}

void MeasureList::CopyToClipboard()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromStdString(table_.ClipboardText()));
}

void MeasureList::Show(bool visible)
{
    if (QDialog* dialog = window_->Dialog())
        dialog->setVisible(visible);
}

bool MeasureList::IsVisible()
{
    const QDialog* dialog = window_->Dialog();
    return dialog && dialog->isVisible();
}

// The row must exist in both the table and the widget. setSelected makes Qt emit
// itemSelectionChanged, so notify_ is off during the copy; otherwise the overlay's own changes
// would be reported back to it as the user's.
void MeasureList::ShowRow(int row)
{
    const MeasureTable::Row& data = table_.Rows()[static_cast<std::size_t>(row)];
    static const std::vector<QIcon> icons = ToolIcons();
    notify_ = false;
    for (int column = 0; column < MeasureTable::kColumns; ++column) {
        QTableWidgetItem* item = widget_->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            widget_->setItem(row, column, item);
        }
        item->setText(QString::fromStdString(data.cells[static_cast<std::size_t>(column)]));
        item->setSelected(data.selected);
    }
    if (data.imageIndex >= 0 && static_cast<std::size_t>(data.imageIndex) < icons.size())
        widget_->item(row, 0)->setIcon(icons[static_cast<std::size_t>(data.imageIndex)]);
    notify_ = true;
}

void MeasureList::AddItem(int id, Form* form, const std::string& displayName, int imageIndex, bool selected)
{
    if (!widget_)
        return;
    table_.AddItem(id, form, displayName, imageIndex, selected);
    const int row = static_cast<int>(table_.Rows().size()) - 1;
    // The widget needs the new row before ShowRow can put items into it.
    widget_->setRowCount(row + 1);
    ShowRow(row);
}

void MeasureList::DeleteAllItems()
{
    if (!widget_)
        return;
    table_.DeleteAllItems();
    // Removing selected rows can change the selection, which must not count as a user action.
    notify_ = false;
    widget_->setRowCount(0);
    notify_ = true;
}

// Here column means the pair number from 1 to 4, not a widget column: 2 writes cell 4.
void MeasureList::SetItemText(int id, Form* form, int column, const std::string& text)
{
    UpdateRow(id, form, [&] { table_.SetItemText(id, form, column, text); });
}

void MeasureList::SetItemValues(int id, Form* form, std::span<const float> values)
{
    UpdateRow(id, form, [&] { table_.SetItemValues(id, form, values); });
}

void MeasureList::SetItemId(int id, Form* form)
{
    UpdateRow(id, form, [&] { table_.SetItemId(id, form); });
}

void MeasureList::SelectItem(int id, Form* form, bool selected)
{
    UpdateRow(id, form, [&] { table_.SelectItem(id, form, selected); });
}

// The change looks up its row itself. The second search uses the same id and form, and since the
// changes leave forms and row order alone, it finds the same row for redrawing.
void MeasureList::UpdateRow(int id, Form* form, const std::function<void()>& change)
{
    if (!widget_)
        return;
    change();
    if (const int row = table_.FindRow(id, form); row >= 0)
        ShowRow(row);
}

// The pointer is kept in the window because showing and hiding are reported through it too.
void MeasureList::SetOutIF(MeasureWndOutIF* out)
{
    window_->out = out;
}

void MeasureList::OnSelectionChanged()
{
    if (!notify_ || !widget_)
        return;
    // Each row whose selected state changed is one report.
    const std::vector<MeasureTable::Row>& rows = table_.Rows();
    // Qt's signal does not say which rows changed, so all are compared with the state stored in
    // the table. Rows are selected as a whole, so column 0 stands for its row.
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        QTableWidgetItem* item = widget_->item(row, 0);
        const bool selected = item && item->isSelected();
        if (selected == rows[static_cast<std::size_t>(row)].selected)
            continue;
        Form* form = rows[static_cast<std::size_t>(row)].form;
        // Start row + 1 makes FindRow look at this very row first. The table is updated before the
        // report, so a row already reported no longer differs if the callback causes another pass.
        table_.SelectItem(row + 1, form, selected);
        if (window_->out)
            window_->out->OnItemSelected(selected, form);
    }
}

MeasureWindow::~MeasureWindow()
{
    // The dialog's connections point into the list member, so the dialog has to go while the list
    // still exists.
    DestroyWindow();
}

void MeasureWindow::DestroyWindow()
{
    // The QPointer turns null when the dialog dies, whether here or through its Qt parent, so a
    // repeated call deletes nothing.
    delete dialog_.data();
}

void MeasureWindow::OnClose()
{
    if (dialog_)
        dialog_->hide();
    if (out)
        out->OnShowList(false);
}

void MeasureWindow::ToggleVisible(QWidget* parent)
{
    // hide() does not pass through closeEvent, so this path reports to the overlay itself.
    if (dialog_ && dialog_->isVisible()) {
        dialog_->hide();
        if (out)
            out->OnShowList(false);
        return;
    }
    if (dialog_) {
        dialog_->show();
    } else {
        auto* dialog = new ResultDialog(parent, this);
        dialog->setObjectName(QString::number(kTemplateId));
        dialog->setWindowTitle("Measurement results");
        dialog->setModal(false);
        auto* layout = new QVBoxLayout(dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* table = new QTableWidget(dialog);
        layout->addWidget(table);
        if (!list.Init(table)) {
            delete dialog;
            return;
        }
        dialog_ = dialog;
        // The table's width, at the bottom right of the main window but not left of it.
        const int width = table->property("columnsWidth").toInt() + 2 * table->frameWidth();
        dialog->resize(width, dialog->sizeHint().height());
        // With a frame from 0 to 1919 and a width of 600, the left edge is 1919 - 600 = 1319; a
        // dialog wider than the frame starts at the frame's left edge. Later shows skip this
        // placement.
        if (const QWidget* main = parent ? parent->window() : nullptr) {
            const QRect frame = main->frameGeometry();
            dialog->move(std::max(frame.left(), frame.right() - width), frame.bottom() - dialog->height());
        }
        dialog->show();
    }
    // Sent after show(), so IsVisible already answers true inside the callback.
    if (dialog_ && out)
        out->OnShowList(true);
}
