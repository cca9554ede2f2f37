#include "app/shell/VykCtrlToolBar.h"

#include "app/resources/ProgramStrings.h"
#include "app/shell/ResourceImage.h"
#include "app/util/StringLookup.h"

#include <QAction>
#include <QLayout>
#include <QIcon>
#include <QToolButton>

#include <algorithm>

VykCtrlToolBar::VykCtrlToolBar(QWidget* parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(kImageSize, kImageSize));
    setContentsMargins(0, 0, 0, 0);
    layout()->setContentsMargins(0, 0, 0, 0);
    layout()->setSpacing(0);
}

bool VykCtrlToolBar::Create(bool showTexts)
{
    strip_ = ResourcePixmap(kToolbarBitmap);
    if (strip_.isNull())
        return false;
    setToolButtonStyle(showTexts ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    auto addSeparator = [this](int index) {
        separators_[index] = new QWidget(this);
        separators_[index]->setFixedSize(25, kButtonHeight);
        addWidget(separators_[index]);
    };
    auto addButton = [this](int command, int image, int textId) {
        QAction* action = addAction(Image(image), textId ? QString::fromStdString(LoadAppString(textId)) : QString());
        action->setData(command);
        const QString tip = QString::fromStdString(LoadAppString(command));
        action->setToolTip(tip.section('\n', 1, 1));
        action->setStatusTip(tip.section('\n', 0, 0));
        if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action)))
            button->setFixedSize(kButtonWidth, kButtonHeight);
        return action;
    };
    addSeparator(0);
    capture_ = addButton(32774, 0, showTexts ? IDS_BUTTON_CAPTURE : 0);
    addSeparator(1);
    live_ = addButton(32788, 2, showTexts ? IDS_BUTTON_FREEZE : 0);
    return true;
}

QIcon VykCtrlToolBar::Image(int index) const
{
    return QIcon(strip_.copy(index * kImageSize, 0, kImageSize, kImageSize));
}

void VykCtrlToolBar::SetSeparatorWidth(int width)
{
    for (QWidget* separator : separators_)
        if (separator)
            separator->setFixedWidth(std::max(0, width));
}

void VykCtrlToolBar::UpdatePass()
{
    if (isVisible() && onUpdate)
        onUpdate();
}
