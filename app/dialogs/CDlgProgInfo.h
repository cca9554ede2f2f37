#pragma once

#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class VykCmdProcIF;

// "Program information" (template 1252): product line (2128, marked in TWAIN mode), program
// version and build date (2091), the versions of the camera access and FireWire libraries
// (2092, 2093), the log file (2127), "Activate log file" (2099), the log level (2150: 3, 5 or
// 6) and "Acknowledgement" (4045).
class CDlgProgInfo : public QDialog {
public:
    explicit CDlgProgInfo(VykCmdProcIF* cmdProc, QWidget* parent = nullptr);

    int DoModal() { return exec(); }
    void OnLogFile();
    void OnLogLevel(int entry);

    // The lines the dialog shows, headless.
    static std::string ProductLine(VykCmdProcIF* cmdProc);
    // The log file line; `inactive` is what stands without a file.
    static std::string LogLine(VykCmdProcIF* cmdProc, const std::string& inactive);
    // The list entry of a log level (an illegal level is logged and shown as the first).
    static int EntryOfLevel(int level);
    static int LevelOfEntry(int entry);

    int logLevel = 3;

private:
    void ShowLog(const std::string& inactive);

    VykCmdProcIF* cmdProc_;
    QLabel* logFile_;
    QCheckBox* active_;
    QComboBox* level_;
};
