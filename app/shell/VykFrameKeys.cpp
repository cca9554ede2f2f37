// The main frame's keyboard accelerators, from the resource tables: table 228 always, the
// further keys of table 4113 ("+" and "-") only while no free-text edit has the focus.
#include "app/resources/ProgramBitmaps.h"
#include "app/shell/RcImages.h"
#include "app/shell/VykFrame.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

namespace {

constexpr int kInternalSettings = 34077;
constexpr int kExit = 57665;
constexpr std::uint16_t kVirtualReturn = 0x0D;
// The keysym of the right Windows key, which Qt on X11 and Wayland reports as Meta like the left
// one; the keysym tells them apart.
constexpr quint32 kKeysymSuperRight = 0xffec;

bool IsRightWindowsKey(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Super_R || (key.key() == Qt::Key_Meta && key.nativeVirtualKey() == kKeysymSuperRight);
}

// The key of an accelerator entry; empty for a key that has no Qt key sequence (the right
// Windows key, which eventFilter catches).
QKeySequence AcceleratorKey(const RcAccel& entry)
{
    const int key = entry.key;
    if (!(entry.flags & RcAccel::kVirtualKey)) {
        // A control character is Ctrl with its letter.
        if (key >= 1 && key <= 26)
            return QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_A + key - 1));
        return key > ' ' && key < 0x7F ? QKeySequence(static_cast<Qt::Key>(key)) : QKeySequence();
    }
    int qtKey = 0;
    if (key >= 0x70 && key <= 0x7B)
        qtKey = Qt::Key_F1 + key - 0x70;
    else if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        qtKey = key;
    else if (key == 0x20)
        qtKey = Qt::Key_Space;
    else if (key == 0x2E)
        qtKey = Qt::Key_Delete;
    else if (key == kVirtualReturn)
        qtKey = Qt::Key_Return;
    else
        return {};
    Qt::KeyboardModifiers modifiers;
    if (entry.flags & RcAccel::kControl)
        modifiers |= Qt::ControlModifier;
    if (entry.flags & RcAccel::kShift)
        modifiers |= Qt::ShiftModifier;
    if (entry.flags & RcAccel::kAlt)
        modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(qtKey)));
}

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
    // Table 4113 holds every key of 228 and the zoom keys besides.
    const std::vector<RcAccel> always = LoadRcAccelerators(IDR_FRAME_ACCEL);
    for (const RcAccel& entry : LoadRcAccelerators(IDR_FRAME_ACCEL_ZOOM)) {
        const QKeySequence key = AcceleratorKey(entry);
        if (key.isEmpty())
            continue;
        const bool zoomOnly = std::find(always.begin(), always.end(), entry) == always.end();
        QAction* action = AddAccelerator(entry.command, key, zoomOnly);
        // Enter is also the keypad's.
        if (entry.flags & RcAccel::kVirtualKey && entry.key == kVirtualReturn)
            action->setShortcuts({Qt::Key_Return, Qt::Key_Enter});
    }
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
        if (IsRightWindowsKey(*key) && (key->modifiers() & Qt::ControlModifier) && widget &&
            widget->window() == this) {
            core_.OnCommand(kInternalSettings);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
