#pragma once

#include "tests/support/TempFolder.h"

#include <QSettings>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// A dialog test: the settings store in a temporary folder, a modal dialog run with work done
// on it while it is shown, and its controls by id.
class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString((temp / "config").string()));
    }
    // Runs the dialog; `act` works on it while it is shown and closes it.
    template <class Dialog> static int run(Dialog& dialog, const std::function<void()>& act)
    {
        QTimer::singleShot(0, &dialog, act);
        return dialog.DoModal();
    }
    template <class Control> static Control* item(QWidget& dialog, int id)
    {
        return dialog.findChild<Control*>(QString::number(id));
    }

    vyk::test::TempFolder temp;
};
