#pragma once

// The measurement code measures and draws text: one offscreen GUI application for the process,
// made on the first input.
#include <QGuiApplication>

inline void EnsureGuiApp()
{
    static int argc = 1;
    static char name[] = "measure_fuzz";
    static char* argv[] = {name, nullptr};
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    (void)offscreen;
}
