#include "app/pages/DialogFont.h"

#include "app/pages/SheetGeometry.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QSignalBlocker>
#include <QVariant>

#include <algorithm>

namespace {

constexpr const char* kDroppedHeight = "droppedHeight";

SheetGeometry::FontScale ScaleBetween(const QFont& from, const QFont& to)
{
    const QFontMetrics oldMetrics(from);
    const QFontMetrics newMetrics(to);
    return {std::max(1, oldMetrics.averageCharWidth()), std::max(1, newMetrics.averageCharWidth()),
            std::max(1, oldMetrics.height() + oldMetrics.leading()),
            std::max(1, newMetrics.height() + newMetrics.leading())};
}

} // namespace

DialogUnits DialogUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    static const QString kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    return {std::max(1, (metrics.horizontalAdvance(kLetters) + 26) / 52), std::max(1, metrics.height())};
}

void SetDroppedHeight(QComboBox* combo, int height)
{
    combo->setProperty(kDroppedHeight, height);
}

int DroppedHeight(const QComboBox* combo)
{
    const QVariant height = combo->property(kDroppedHeight);
    return height.isValid() ? height.toInt() : combo->height();
}

void ApplyDialogFont(QWidget* window, const QFont& font, int width)
{
    const SheetGeometry::FontScale scale = ScaleBetween(window->font(), font);
    window->setGeometry(SheetGeometry::ScaledWindow(window->geometry(), window->size(), scale, width));
    window->setFont(font);
    for (QObject* object : window->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow())
            continue;
        child->setFont(font);
        auto* combo = qobject_cast<QComboBox*>(child);
        QRect rect = child->geometry();
        if (combo)
            rect.setHeight(DroppedHeight(combo));
        const QRect scaled = SheetGeometry::ScaledChild(rect, scale);
        if (combo) {
            SetDroppedHeight(combo, scaled.height());
            combo->setGeometry(scaled.x(), scaled.y(), scaled.width(), combo->height());
        } else {
            child->setGeometry(scaled);
        }
    }
}

void ShowEntries(QComboBox* combo, const std::vector<std::string>& entries, int selection)
{
    const QSignalBlocker block(combo);
    combo->clear();
    for (const std::string& entry : entries)
        combo->addItem(QString::fromStdString(entry));
    combo->setCurrentIndex(selection);
}
