#pragma once

#include <QApplication>

// The widget application of the test program, made by its main (offscreen in tests).
inline QApplication& qtWidgetApp()
{
    return *static_cast<QApplication*>(QCoreApplication::instance());
}
