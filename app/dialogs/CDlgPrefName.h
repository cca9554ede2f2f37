#pragma once

#include <QDialog>

#include <string>
#include <string_view>
#include <vector>

class QLineEdit;

// "Save user profile" (template 351): the name under which the current settings are saved, at
// most 32 characters in edit 2298. OK refuses "myLast" (662) and names with a character a file
// name cannot take (680), and asks before an existing name is used again (663; No keeps the
// dialog open).
class CDlgPrefName : public QDialog {
public:
    static constexpr int kMaxName = 32;

    explicit CDlgPrefName(QWidget* parent = nullptr);

    // The text id that refuses `name`, 0 when it may be used.
    static int RefusalOf(std::string_view name);

    int DoModal();
    void accept() override;

    // Proposed by the caller, the accepted name after OK.
    std::string name;
    // The names of the profiles that exist; null for none.
    const std::vector<std::string>* existingNames = nullptr;

private:
    QLineEdit* edit_;
};
