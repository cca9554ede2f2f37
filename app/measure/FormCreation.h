#pragma once

#include "app/measure/Form.h"

#include <QPoint>
#include <QPointF>

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

class FormManager;
class XmlNode;

// The kinds' creation functions: none when memory runs out.
template <typename Kind, typename... Args> std::unique_ptr<Form> CreateForm(Args&&... args)
{
    try {
        return std::make_unique<Kind>(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// A form of `Kind` read from its element; none when the element cannot be read or holds fewer
// than `minPoints` points.
template <typename Kind> std::unique_ptr<Form> ReadForm(const XmlNode& element, FormManager& manager, std::size_t minPoints)
{
    try {
        auto form = std::make_unique<Kind>(manager);
        if (!form->ReadXml(element) || form->Points().size() < minPoints)
            return nullptr;
        return form;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The two creation functions of a kind the mouse draws: the form started at the click, and the
// form read from its element (none for fewer than `MinPoints` points).
template <typename Kind, std::size_t MinPoints> struct DrawnKind {
    static std::unique_ptr<Form> CreateDrawn(FormManager& manager, int id, QPointF imagePoint, QPoint viewPoint)
    {
        return CreateForm<Kind>(manager, id, imagePoint, viewPoint);
    }
    static std::unique_ptr<Form> CreateFromXml(const XmlNode& element, FormManager& manager)
    {
        return ReadForm<Kind>(element, manager, MinPoints);
    }
};
