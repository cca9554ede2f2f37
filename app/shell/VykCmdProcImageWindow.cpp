// The command processor's calls into the image window.
#include "app/shell/VykCmdProc.h"

#include "app/shell/ImageWindowIF.h"

#include <QMetaObject>
#include <QThread>

namespace {

constexpr int kZoomInCommand = 34063;
constexpr int kZoomOutCommand = 34066;

} // namespace

ImageWindowIF* VykCmdProc::ImageWindow() const
{
    return dynamic_cast<ImageWindowIF*>(imgWnd_.Object());
}

void VykCmdProc::OnImageWindow(std::function<void(ImageWindowIF&)> call)
{
    QObject* window = imgWnd_.Object();
    if (!dynamic_cast<ImageWindowIF*>(window))
        return;
    if (window->thread() == QThread::currentThread()) {
        call(*dynamic_cast<ImageWindowIF*>(window));
        return;
    }
    // The window may be gone by the time the GUI thread runs the call.
    QMetaObject::invokeMethod(window, [target = imgWnd_, call = std::move(call)] {
        if (auto* reached = dynamic_cast<ImageWindowIF*>(target.Object()))
            call(*reached);
    });
}

void VykCmdProc::ZoomIn()
{
    OnImageWindow([](ImageWindowIF& window) { window.OnCommand(kZoomInCommand); });
}

void VykCmdProc::ZoomOut()
{
    OnImageWindow([](ImageWindowIF& window) { window.OnCommand(kZoomOutCommand); });
}
