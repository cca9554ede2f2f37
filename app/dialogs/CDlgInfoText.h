#pragma once

#include <QDialog>

#include <filesystem>
#include <string>

class QLabel;
class QPlainTextEdit;
class VykCmdProcIF;

// A modal dialog with one read-only multi-line text (edit 2105, or the one given): a text block
// of the data library in the user's language, or 826 when the block cannot be loaded. The text
// keeps 3 pixels of margin on every side. CDlgAcknowledgement, CDlgInfoFluorescence and the two
// shading information dialogs are its kinds.
class CDlgInfoText : public QDialog {
public:
    // Data-library text blocks.
    enum Kind : int { kBlackShading = 0, kWhiteShading = 1, kFluorescence = 2, kAcknowledgement = 3 };

    CDlgInfoText(VykCmdProcIF* cmdProc, int kind, const char* caption, QWidget* parent = nullptr, int editId = 2105);

    int DoModal() { return exec(); }
    QPlainTextEdit* Text() const { return text_; }
    // The text of block `kind` for the command processor's language, or 826; from the data
    // library of `folder`, or of the program's folder without one.
    static std::string TextOf(VykCmdProcIF* cmdProc, int kind, const std::filesystem::path& folder = {});

private:
    QPlainTextEdit* text_;
};

// "Acknowledgement" (template 375), opened from the program information.
class CDlgAcknowledgement : public CDlgInfoText {
public:
    explicit CDlgAcknowledgement(VykCmdProcIF* cmdProc, QWidget* parent = nullptr)
        : CDlgInfoText(cmdProc, kAcknowledgement, "Acknowledgement", parent)
    {
    }
};

// "Info fluorescence" (template 265), opened from the fluorescence page.
class CDlgInfoFluorescence : public CDlgInfoText {
public:
    explicit CDlgInfoFluorescence(VykCmdProcIF* cmdProc, QWidget* parent = nullptr)
        : CDlgInfoText(cmdProc, kFluorescence, "Info fluorescence", parent)
    {
    }
};

// The explanation of a black (template 250) or white (251) shading reference with the date of
// the active reference file's last update (2087 / 2088), which the caller sets before DoModal.
class CDlgInfoShading : public CDlgInfoText {
public:
    CDlgInfoShading(VykCmdProcIF* cmdProc, bool white, QWidget* parent = nullptr);

    int DoModal();

    std::string lastUpdate;

private:
    QLabel* lastUpdate_;
};
