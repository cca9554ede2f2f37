#pragma once

template <class T>
class TKList;

// One element of a TKList: a copy of the value and the links to its neighbours.
template <class T>
class TKElement {
public:
    explicit TKElement(const T& value) : m_value(value) {}
    // Joins the neighbours to each other.
    virtual ~TKElement()
    {
        if (m_prev) {
            m_prev->m_next = m_next;
        }
        if (m_next) {
            m_next->m_prev = m_prev;
        }
        m_prev = m_next = nullptr;
    }
    TKElement(const TKElement&) = delete;
    TKElement& operator=(const TKElement&) = delete;

    // Links other after this element, only when this one has no successor and other has no
    // predecessor.
    void LinkAfter(TKElement* other)
    {
        if (!m_next && other && !other->m_prev) {
            m_next = other;
            other->m_prev = this;
        }
    }

    T& GetValue() { return m_value; }
    const T& GetValue() const { return m_value; }
    TKElement* GetPrev() const { return m_prev; }
    TKElement* GetNext() const { return m_next; }

private:
    friend class TKList<T>;

    T m_value;
    TKElement* m_prev = nullptr;
    TKElement* m_next = nullptr;
};
