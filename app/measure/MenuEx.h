#pragma once

#include <QMenu>

#include <utility>
#include <vector>

class CAlphaToolBar;

// A tool menu of the image window: the items of a menu resource with the tool-bar icon each
// item's tool number names (separators carry -1). The Forms menu (426) holds the measurement
// shapes 21-27 and "Show results" 29, the markup menu (323) the pointer 40 and the text 41.
class MenuEx {
public:
    // Command id and icon index of each item.
    using ItemImages = std::vector<std::pair<int, int>>;

    // Fills `menu` from menu resource `menuId`; false when there is no such resource.
    static bool Load(QMenu& menu, int menuId, const ItemImages& images, const CAlphaToolBar& bar);
    // The icon index of a command, or -1.
    static int ImageOf(const ItemImages& images, int command);
};

struct FormsMenu {
    static constexpr int kMenuId = 426;
    static const MenuEx::ItemImages& Images();
};

struct MarkupMenu {
    static constexpr int kMenuId = 323;
    static const MenuEx::ItemImages& Images();
};
