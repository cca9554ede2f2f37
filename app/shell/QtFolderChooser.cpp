#include "app/shell/QtFolderChooser.h"

#include "app/shell/FolderChooser.h"
#include "app/shell/SplashScreen.h"

#include <QFileDialog>

void InstallQtFolderChooser(bool traceOnly)
{
    SetFolderChooser([traceOnly](const std::string& title) -> std::string {
        SplashScreen& splash = SplashScreen::GetInstance();
        if (splash.GetWindow())
            splash.Close();
        if (traceOnly)
            return {};
        return QFileDialog::getExistingDirectory(nullptr, QString::fromStdString(title)).toStdString();
    });
}
