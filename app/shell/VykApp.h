#pragma once

#include <QApplication>

#include <memory>

class VykFrame;

// The application object: starts the program (command processor, resources, profile, splash,
// main frame, camera layer, live) and frees the resource libraries at the end.
class VykApp : public QApplication {
public:
    VykApp(int& argc, char** argv);
    ~VykApp() override;

    // True to run the event loop, false to end the program.
    bool InitInstance();
    // Frees the resource libraries and answers the event loop's exit code.
    int ExitInstance(int exitCode);

    VykFrame* GetMainFrame() const { return frame_.get(); }

private:
    void* sharedModule_ = nullptr;
    void* languageModule_ = nullptr;
    std::unique_ptr<VykFrame> frame_;
    int oldDataMask_ = 0;
};
