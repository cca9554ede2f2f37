#pragma once

#include "Toolkit/Common/TKElement.h"

#include <cstdint>

// A doubly linked list of copied values with a remembered position (the cursor) that shortens
// walks by index. It owns its elements and takes no lock: its users guard it.
template <class T>
class TKList {
public:
    using Element = TKElement<T>;
    // Cursor index and index argument meaning "no cursor" or "at the cursor".
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    TKList() = default;
    virtual ~TKList() { RemoveAll(); }
    TKList(const TKList&) = delete;
    TKList& operator=(const TKList&) = delete;

    // Moves the cursor n forward; from no cursor Next(1) reaches the first element, and at or
    // beyond the end the cursor is cleared.
    virtual TKList& Next(uint32_t n)
    {
        if (m_count == 0) {
            return *this;
        }
        const uint32_t index = m_cursorIndex + n;
        if (index >= m_count) {
            ClearCursor();
        } else {
            SetCursor(GetAt(index), index);
        }
        return *this;
    }

    virtual TKList& Prev(uint32_t n)
    {
        if (m_count == 0 || m_cursorIndex == kNone) {
            return *this;
        }
        if (m_cursorIndex >= n) {
            const uint32_t index = m_cursorIndex - n;
            SetCursor(GetAt(index), index);
        } else {
            ClearCursor();
        }
        return *this;
    }

    // Moves the block of count elements at from so that it starts at position to of the list
    // without it; the cursor stays on its element.
    virtual TKList& Move(uint32_t from, uint32_t to, uint32_t count)
    {
        if (count == 0 || from >= m_count) {
            return *this;
        }
        if (count > m_count - from) {
            count = m_count - from;
        }
        if (count == m_count) {
            return *this;
        }
        Element* blockFirst = GetAt(from);
        Element* blockLast = blockFirst;
        for (uint32_t i = 1; i < count; ++i) {
            blockLast = blockLast->m_next;
        }
        Element* before = blockFirst->m_prev;
        Element* after = blockLast->m_next;
        Unlink(before, blockFirst);
        Unlink(blockLast, after);
        if (before && after) {
            before->LinkAfter(after);
        }
        if (!before) {
            m_first = after;
        }
        if (!after) {
            m_last = before;
        }
        const uint32_t shortened = m_count - count;
        if (to >= shortened) {
            m_last->LinkAfter(blockFirst);
            m_last = blockLast;
        } else if (to == 0) {
            blockLast->LinkAfter(m_first);
            m_first = blockFirst;
        } else {
            Element* target = m_first;
            for (uint32_t i = 0; i < to; ++i) {
                target = target->m_next;
            }
            Element* previous = target->m_prev;
            Unlink(previous, target);
            previous->LinkAfter(blockFirst);
            blockLast->LinkAfter(target);
        }
        if (m_cursor) {
            m_cursorIndex = IndexOf(m_cursor);
        }
        return *this;
    }

    // Inserts count copies before the element at index; an index at or beyond the count
    // appends, and kNone means the cursor's position (so without a cursor it appends too).
    virtual TKList& Insert(const T* value, uint32_t index, uint32_t count)
    {
        if (!value) {
            return *this;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t at = index == kNone ? m_cursorIndex : index;
            if (m_count == 0 || at >= m_count) {
                AppendOne(*value);
                continue;
            }
            Element* next = GetAt(at);
            auto* element = new Element(*value);
            Element* previous = next->m_prev;
            if (previous) {
                Unlink(previous, next);
                previous->LinkAfter(element);
            } else {
                m_first = element;
            }
            element->LinkAfter(next);
            ++m_count;
            if (m_cursor && at <= m_cursorIndex) {
                ++m_cursorIndex;
            }
        }
        return *this;
    }

    // Removes count elements from index on (kNone: from the cursor). Removing the cursor
    // element moves the cursor to the first element.
    virtual TKList& Remove(uint32_t index, uint32_t count)
    {
        if (index == kNone) {
            index = m_cursorIndex;
        }
        if (index >= m_count || count == 0) {
            return *this;
        }
        if (count > m_count - index) {
            count = m_count - index;
        }
        Element* element = GetAt(index);
        Element* before = element->m_prev;
        bool cursorRemoved = false;
        for (uint32_t i = 0; i < count; ++i) {
            Element* next = element->m_next;
            cursorRemoved = cursorRemoved || element == m_cursor;
            delete element;
            element = next;
        }
        if (!before) {
            m_first = element;
        }
        if (!element) {
            m_last = before;
        }
        m_count -= count;
        if (cursorRemoved) {
            if (m_first) {
                SetCursor(m_first, 0);
            } else {
                ClearCursor();
            }
        } else if (m_cursor && m_cursorIndex > index) {
            m_cursorIndex -= count;
        }
        return *this;
    }

    // Appends copies of the other list's elements from this list's count on, until both are
    // as long.
    virtual TKList& AppendFrom(TKList& other)
    {
        if (&other == this) {
            return *this;
        }
        while (m_count < other.m_count) {
            AppendOne(other.GetAt(m_count)->m_value);
        }
        return *this;
    }

    virtual TKList& Append(const T* value, uint32_t count)
    {
        for (uint32_t i = 0; value && i < count; ++i) {
            AppendOne(*value);
        }
        return *this;
    }

    virtual TKList& Prepend(const T* value, uint32_t count)
    {
        for (uint32_t i = 0; value && i < count; ++i) {
            if (m_count == 0) {
                AppendOne(*value);
                continue;
            }
            auto* element = new Element(*value);
            element->LinkAfter(m_first);
            m_first = element;
            ++m_count;
            if (m_cursor) {
                ++m_cursorIndex;
            }
        }
        return *this;
    }

    virtual TKList& RemoveAll()
    {
        while (m_first) {
            Element* next = m_first->m_next;
            delete m_first;
            m_first = next;
        }
        m_last = nullptr;
        m_count = 0;
        ClearCursor();
        return *this;
    }

    // The element at index, walked to from the nearest of first, cursor and last (ties walk
    // forward); null at or beyond the count.
    Element* GetAt(uint32_t index) const
    {
        if (index >= m_count) {
            return nullptr;
        }
        const uint32_t back = m_count - 1 - index;
        if (m_cursorIndex >= m_count) {
            return back < index ? WalkBack(m_last, back) : WalkForward(m_first, index);
        }
        if (index > m_cursorIndex) {
            const uint32_t forward = index - m_cursorIndex;
            return back < forward ? WalkBack(m_last, back) : WalkForward(m_cursor, forward);
        }
        const uint32_t down = m_cursorIndex - index;
        return down < index ? WalkBack(m_cursor, down) : WalkForward(m_first, index);
    }

    // The position of the element, kNone for null or an element of another list.
    uint32_t IndexOf(const Element* element) const
    {
        uint32_t index = 0;
        for (const Element* at = m_first; element && at; at = at->m_next, ++index) {
            if (at == element) {
                return index;
            }
        }
        return kNone;
    }

    uint32_t GetCount() const { return m_count; }
    uint32_t GetCursorIndex() const { return m_cursorIndex; }
    Element* GetCursor() const { return m_cursor; }
    Element* GetFirst() const { return m_first; }
    Element* GetLast() const { return m_last; }

private:
    static Element* WalkForward(Element* from, uint32_t steps)
    {
        while (steps-- > 0) {
            from = from->m_next;
        }
        return from;
    }

    static Element* WalkBack(Element* from, uint32_t steps)
    {
        while (steps-- > 0) {
            from = from->m_prev;
        }
        return from;
    }

    // Cuts the link between two neighbours (either may be null).
    static void Unlink(Element* previous, Element* next)
    {
        if (previous) {
            previous->m_next = nullptr;
        }
        if (next) {
            next->m_prev = nullptr;
        }
    }

    void AppendOne(const T& value)
    {
        auto* element = new Element(value);
        if (!m_last) {
            m_first = m_last = element;
            SetCursor(element, 0);
        } else {
            m_last->LinkAfter(element);
            m_last = element;
        }
        ++m_count;
    }

    void SetCursor(Element* element, uint32_t index)
    {
        m_cursor = element;
        m_cursorIndex = index;
    }

    void ClearCursor() { SetCursor(nullptr, kNone); }

    Element* m_cursor = nullptr;
    Element* m_first = nullptr;
    Element* m_last = nullptr;
    uint32_t m_cursorIndex = kNone;
    uint32_t m_count = 0;
};
