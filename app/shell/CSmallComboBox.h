#pragma once

#include <QComboBox>

class SmallComboItems;

// A small owner-drawn drop-down list of the status bar over its entries (SmallComboItems):
// main text black, the suffix of two-part items in green (yellow when selected) at the suffix
// offset. A choice of the user reaches the owner as the selection-change notification; the
// window's own refills do not, as a programmatic selection does not on the original platform.
class CSmallComboBox : public QComboBox {
public:
    static constexpr unsigned kSuffixColour = 0x8000;         // RGB(0, 128, 0)
    static constexpr unsigned kSuffixSelectedColour = 0xFFFF; // RGB(255, 255, 0)

    CSmallComboBox(SmallComboItems& items, QWidget* parent = nullptr);

    // Shows the entries, the selection and the enabled state of the items.
    void Refresh();
    SmallComboItems& Items() { return items_; }

    void showPopup() override;
    void hidePopup() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnIndexChanged(int position);

    SmallComboItems& items_;
    bool refreshing_ = false;
};
