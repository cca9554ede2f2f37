// The main frame's keyboard accelerators: table 228 always, "+" and "-" of table 4113 only
// while no free-text edit has the focus.
#include "app/shell/VykFrame.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

namespace {

constexpr int kInternalSettings = 34077;
constexpr int kExit = 57665;

} // namespace

QAction* VykFrame::AddAccelerator(int command, const QKeySequence& key, bool zoomTable)
{
    auto* action = new QAction(this);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, command, zoomTable] {
        // Checked when the key arrives: a focused free-text edit needs "+" and "-" as text.
        if (zoomTable && core_.AcceleratorTable() != VykFrameCore::kAccelTableZoom)
            return;
        if (command == kExit)
            close();
        else
            core_.OnCommand(command);
    });
    addAction(action);
    accelerators_[command] = action;
    return action;
}

void VykFrame::CreateAccelerators()
{
    AddAccelerator(32773, Qt::Key_F3);
    AddAccelerator(36020, Qt::CTRL | Qt::Key_Space);
    AddAccelerator(32774, Qt::Key_F2);
    AddAccelerator(214, Qt::CTRL | Qt::Key_B);
    AddAccelerator(212, Qt::CTRL | Qt::Key_Delete);
    AddAccelerator(213, Qt::CTRL | Qt::SHIFT | Qt::Key_Delete);
    AddAccelerator(215, Qt::CTRL | Qt::Key_F);
    // Ctrl+S saves the overlay: the overlay menu's "Save overlay..." names it.
    AddAccelerator(946, Qt::CTRL | Qt::Key_S);
    AddAccelerator(36017, Qt::Key_F11);
    AddAccelerator(35039, Qt::CTRL | Qt::Key_A);
    AddAccelerator(36022, Qt::Key_F4);
    const int stampCommands[10] = {36000, 36003, 36004, 36006, 36007, 36008, 36009, 36010, 36011, 36012};
    const Qt::Key stampKeys[10] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5,
                                   Qt::Key_6, Qt::Key_7, Qt::Key_8, Qt::Key_9, Qt::Key_0};
    for (int i = 0; i < 10; ++i)
        AddAccelerator(stampCommands[i], Qt::CTRL | stampKeys[i]);
    AddAccelerator(36015, Qt::CTRL | Qt::Key_T);
    AddAccelerator(34063, Qt::Key_Plus, true);
    AddAccelerator(34066, Qt::Key_Minus, true);
    AddAccelerator(2036, Qt::Key_Return);
    accelerators_[2036]->setShortcuts({Qt::Key_Return, Qt::Key_Enter});
}

QAction* VykFrame::Accelerator(int command) const
{
    const auto found = accelerators_.find(command);
    return found == accelerators_.end() ? nullptr : found->second;
}

bool VykFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl with the right Windows key opens the additional settings; a desktop may keep that
    // key for itself, and then it never arrives.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (key->key() == Qt::Key_Super_R && (key->modifiers() & Qt::ControlModifier) && widget &&
            widget->window() == this) {
            core_.OnCommand(kInternalSettings);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
