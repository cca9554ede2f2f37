#pragma once

#include <QDialog>

#include <string>

class QLabel;

// "Select help tools" (template 1242): the viewer program (2068, "Select..." 2067) and the
// manual document (2069, "Select..." 1039).
class CDlgHelpTools : public QDialog {
public:
    CDlgHelpTools(const std::string& viewer, const std::string& document, QWidget* parent);

    const std::string& ViewerPath() const { return viewer_; }
    const std::string& DocumentPath() const { return document_; }
    void SelectViewer();
    void SelectDocument();

    // A chosen viewer is taken only when it is a regular file the user may execute: Linux
    // programs have no extension to filter by.
    static bool IsExecutableFile(const std::string& path);

private:
    std::string viewer_;
    std::string document_;
    QLabel* viewerText_;
    QLabel* documentText_;
};
