#pragma once

#include <string>

// What the help box needs to show the manual: the desktop's document opener, the start of a
// viewer program, and the "Select help tools" dialog. The help box answers with the desktop
// and a dialog; tests answer with a script.
class HelpToolsIF {
public:
    virtual ~HelpToolsIF() = default;

    // Opens the document with the desktop's opener; false when it could not.
    virtual bool OpenDocument(const std::string& path) = 0;
    // Starts `viewer` with the document as its one argument without waiting; 0 when it
    // started, else the error number.
    virtual int StartViewer(const std::string& viewer, const std::string& document) = 0;
    // Runs the "Select help tools" dialog on the two paths; true on OK, and then the paths
    // hold what the user chose.
    virtual bool RunHelpTools(std::string& viewer, std::string& document) = 0;
};
