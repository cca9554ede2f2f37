#pragma once

#include "app/util/CAlphaImageList.h"
#include "app/util/ToolButtonEntry.h"

#include <QToolBar>

#include <map>
#include <vector>

class QAction;

// The image window's toolbar: buttons from toolbar resource 130, their normal, hot and
// disabled images from bitmap 130 through CAlphaImageList. One action per command id.
class CAlphaToolBar : public QToolBar {
public:
    using Button = ToolButtonEntry;

    explicit CAlphaToolBar(QWidget* parent = nullptr);

    bool LoadToolBar(int resourceId = 130);
    // Replaces the buttons; drop-down ids get a menu button.
    void SetButtons(const std::vector<Button>& buttons, const std::vector<int>& dropDownIds);
    QAction* Action(int id) const;
    // Gives the button of command `id` the command `newId` and image `image`; false without it.
    bool ChangeButton(int id, int newId, int image);
    const CAlphaImageList& Images() const { return images_; }
    // The items of the loaded resource.
    const std::vector<int>& ResourceItems() const { return items_; }

private:
    QIcon IconFor(int image) const;

    CAlphaImageList images_;
    std::vector<int> items_;
    std::map<int, QAction*> actions_;
};
