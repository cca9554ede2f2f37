/*
 * Builds a toolbar from a resource: LoadToolBar reads the size and command ids, fills the image
 * list and passes the buttons to SetButtons, which creates an action for each command. actions_
 * maps the current command id to its action, and ChangeButton moves an entry when a button changes
 * its command. Icons are made from images_, so the images must be loaded before the buttons are
 * set.
 */
#include "app/util/CAlphaToolBar.h"

#include "app/image/BitmapResource.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>

namespace {

QPixmap ToPixmap(const AlphaImage& image)
{
    // This QImage only refers to the vector's memory; copy() gives the pixmap a source that owns
    // its pixels.
    QImage picture(image.bgra.data(), image.width, image.height, image.width * 4, QImage::Format_ARGB32);
    return QPixmap::fromImage(picture.copy());
}

} // namespace

CAlphaToolBar::CAlphaToolBar(QWidget* parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    // Its parent may paint only its own area (an image window paints opaquely below the bar),
    // so the bar paints its background itself and leaves no stale pixels after a resize.
    setAutoFillBackground(true);
}

bool CAlphaToolBar::LoadToolBar(int resourceId)
{
    std::vector<std::uint16_t> words;
    if (!LoadResourceToolBar(resourceId, words))
        return false;
    // Words 1 to 3 are the image width, height and item count; the ids start at word 4.
    const int width = words[1];
    const int height = words[2];
    const int count = words[3];
    items_.assign(words.begin() + 4, words.end());
    std::vector<Button> buttons;
    int image = 0;
    // Id 0 is a gap and uses up no image: ids 10, 0, 11 get images 0, 0, 1.
    for (int id : items_)
        buttons.push_back({id, id ? image++ : 0});
    setIconSize(QSize(width, height));
    // Buttons are 8 pixels wider and 7 higher than their images.
    setStyleSheet(QString("QToolButton { min-width: %1px; min-height: %2px; }").arg(width + 8).arg(height + 7));
    // On failure the earlier buttons stay, though icon size, style and items_ have already
    // changed.
    if (!images_.Create(width, height, count) || !images_.LoadBitmap(resourceId))
        return false;
    SetButtons(buttons, {});
    return true;
}

QIcon CAlphaToolBar::IconFor(int image) const
{
    QIcon icon;
    const size_t i = static_cast<size_t>(image);
    // An index out of range gives an empty icon. Testing one list is enough because the three grow
    // together.
    if (image < 0 || i >= images_.Normal().size())
        return icon;
    icon.addPixmap(ToPixmap(images_.Normal()[i]), QIcon::Normal);
    icon.addPixmap(ToPixmap(images_.Hot()[i]), QIcon::Active);
    icon.addPixmap(ToPixmap(images_.Disabled()[i]), QIcon::Disabled);
    return icon;
}

void CAlphaToolBar::SetButtons(const std::vector<Button>& buttons, const std::vector<int>& dropDownIds)
{
    clear();
    actions_.clear();
    for (const Button& button : buttons) {
        if (button.id == 0) {
            QWidget* gap = new QWidget(this);
            gap->setFixedWidth(16);
            addWidget(gap);
            continue;
        }
        QAction* action = new QAction(IconFor(button.image), QString(), this);
        action->setData(button.id);
        if (std::find(dropDownIds.begin(), dropDownIds.end(), button.id) != dropDownIds.end()) {
            action->setMenu(new QMenu(this));
            addAction(action);
            // The tool button exists only once the action has been added, so the popup mode is set
            // after addAction. The menu starts out empty.
            if (auto* tool = qobject_cast<QToolButton*>(widgetForAction(action)))
                tool->setPopupMode(QToolButton::MenuButtonPopup);
        } else {
            addAction(action);
        }
        actions_[button.id] = action;
    }
}

bool CAlphaToolBar::ChangeButton(int id, int newId, int image)
{
    const auto it = actions_.find(id);
    if (it == actions_.end())
        return false;
    QAction* action = it->second;
    // Erasing before inserting keeps the entry when newId equals id. The action object stays the
    // same, so its connections and menu survive.
    actions_.erase(it);
    action->setData(newId);
    action->setIcon(IconFor(image));
    actions_[newId] = action;
    return true;
}

QAction* CAlphaToolBar::Action(int id) const
{
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}
