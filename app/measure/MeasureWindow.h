#pragma once

#include "app/measure/MeasureTable.h"
#include "app/measure/MeasureWndIF.h"

#include <QDialog>
#include <QPointer>
#include <QTableWidget>

#include <functional>

class MeasureWindow;

// The result list (control 425 of the result window): the rows of a MeasureTable shown in a
// table widget with the form kinds' tool icons. Every operation waits for the window; the
// user's selection changes are reported, the overlay's own are not.
class MeasureList : public MeasureWndIF {
public:
    static constexpr int kControlId = 425;
    static constexpr int kCopyCommand = 57634;

    explicit MeasureList(MeasureWindow* window) : window_(window) {}

    // Columns, icons, menu and accelerator in the new window's table; false when that fails.
    bool Init(QTableWidget* widget);
    QTableWidget* Widget() const { return widget_.data(); }
    const MeasureTable& Table() const { return table_; }
    // Copies the table to the clipboard as tab-separated text.
    void CopyToClipboard();

    // MeasureWndIF
    void Show(bool visible) override;
    bool IsVisible() override;
    void AddItem(int id, Form* form, const std::string& displayName, int imageIndex, bool selected) override;
    void DeleteAllItems() override;
    void SetItemText(int id, Form* form, int column, const std::string& text) override;
    void SetItemValues(int id, Form* form, std::span<const float> values) override;
    void SetItemId(int id, Form* form) override;
    void SelectItem(int id, Form* form, bool selected) override;
    void SetOutIF(MeasureWndOutIF* out) override;

private:
    void ShowRow(int row);
    // Applies a change to the table and shows the row it found, while the list has a window.
    void UpdateRow(int id, Form* form, const std::function<void()>& change);
    void OnSelectionChanged();

    MeasureTable table_;
    QPointer<QTableWidget> widget_;
    MeasureWindow* window_;
    // Selection changes reach the overlay only while set.
    bool notify_ = true;
};

// The result window "Measurement results" (dialog 321): made on first use, hidden by its close
// box or the toggle, destroyed with the Measure page.
class MeasureWindow {
public:
    static constexpr int kTemplateId = 321;

    MeasureWindow() : list(this) {}
    ~MeasureWindow();
    MeasureWindow(const MeasureWindow&) = delete;
    MeasureWindow& operator=(const MeasureWindow&) = delete;

    // Command 226: hides a visible window, else shows it (made with `parent` the first time);
    // the overlay is told either way.
    void ToggleVisible(QWidget* parent);
    void DestroyWindow();
    QDialog* Dialog() const { return dialog_.data(); }
    // The user closed the window.
    void OnClose();

    MeasureWndOutIF* out = nullptr;
    MeasureList list;

private:
    QPointer<QDialog> dialog_;
};
