/*
 * Checks a doubly linked list that carries a cursor, given both as an element and as an index.
 * Helpers fill a list from a string, read it back in both directions and put the cursor on a
 * chosen index. The tests then remove, move, insert and append, and compare the resulting text and
 * the cursor position. The cursor is expected to follow its element when others shift, and to fall
 * back to the first element when its own is removed. Element linking and storage by value are
 * tested at the end.
 */
#include "Toolkit/Common/TKList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using List = TKList<char>;
// The index that stands for no cursor and for an element not found; Insert and Remove take it to
// mean the cursor position.
constexpr uint32_t kNone = List::kNone;

// Appends one character at a time. On an empty list the first append also puts the cursor on index
// 0, which later tests rely on.
void fill(List& list, const std::string& values)
{
    for (const char value : values) {
        list.Append(&value, 1);
    }
}

// The values first to last, checked against the walk back from the last element.
std::string text(const List& list)
{
    std::string forward;
    for (auto* element = list.GetFirst(); element; element = element->GetNext()) {
        forward += element->GetValue();
    }
    std::string backward;
    for (auto* element = list.GetLast(); element; element = element->GetPrev()) {
        backward.insert(backward.begin(), element->GetValue());
    }
    // Equal strings show that the next and prev links agree; the size check ties them to the
    // stored count.
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(forward.size(), list.GetCount());
    return forward;
}

void placeCursor(List& list, uint32_t index)
{
    // From index i this asks for kNone - i steps, far past the end. With no cursor the difference
    // is 0 and nothing moves.
    list.Next(kNone - list.GetCursorIndex());  // clears it
    // From the cleared state the first step lands on index 0, so index + 1 steps reach index.
    list.Next(index + 1);
    ASSERT_EQ(list.GetCursorIndex(), index);
}

TEST(List, GetAtFindsEveryIndexFromEveryCursor)
{
    List list;
    fill(list, "ABCDEFGHIJ");
    // Cursors 0 to 9 stand on an element; the tenth round covers a list without a cursor.
    for (uint32_t cursor = 0; cursor <= 10; ++cursor) {
        if (cursor < 10) {
            placeCursor(list, cursor);
        } else {
            // Ten steps from any of the ten elements run past the end and clear the cursor.
            list.Next(10);
        }
        for (uint32_t index = 0; index < 10; ++index) {
            ASSERT_EQ(list.GetAt(index)->GetValue(), static_cast<char>('A' + index)) << cursor << " " << index;
        }
        EXPECT_EQ(list.GetAt(10), nullptr);
    }
}

TEST(List, NextAndPrevMoveTheCursor)
{
    List list;
    fill(list, "ABC");
    // Filling left the cursor on A, so three steps go from index 0 past C at index 2 and clear it.
    list.Next(3);
    EXPECT_EQ(list.GetCursorIndex(), kNone);
    list.Next(1);
    EXPECT_EQ(list.GetCursorIndex(), 0u);
    EXPECT_EQ(list.GetCursor()->GetValue(), 'A');
    list.Next(2);
    EXPECT_EQ(list.GetCursor()->GetValue(), 'C');
    list.Next(1);
    EXPECT_EQ(list.GetCursorIndex(), kNone);
    EXPECT_EQ(list.GetCursor(), nullptr);
    // Stepping back with no cursor does nothing; it does not enter the list from the end.
    list.Prev(1);
    EXPECT_EQ(list.GetCursorIndex(), kNone);
    // Three steps from no cursor reach C at index 2, and two back reach A at index 0.
    list.Next(3).Prev(2);
    EXPECT_EQ(list.GetCursor()->GetValue(), 'A');
    list.Prev(1);
    EXPECT_EQ(list.GetCursorIndex(), kNone);
}

TEST(List, RemoveKeepsTheCursorOnItsElement)
{
    List list;
    fill(list, "ABCDE");
    placeCursor(list, 3);
    // A and B go from in front of the cursor, so D keeps the cursor while its index drops from 3
    // to 1.
    list.Remove(0, 2);
    EXPECT_EQ(text(list), "CDE");
    EXPECT_EQ(list.GetCursorIndex(), 1u);
    EXPECT_EQ(list.GetCursor()->GetValue(), 'D');
}

TEST(List, RemoveCases)
{
    // A cursorValue of 0 marks a case that leaves no cursor element to look at.
    struct Case {
        uint32_t cursor, index, count;
        const char* result;
        uint32_t cursorAfter;
        char cursorValue;
    };
    // In the last case B and C go, so D moves from index 3 to 3 - 2 = 1. In the third, a count of
    // 9 from index 3 is cut to the two elements left, D and E.
    for (const Case& c : {Case{1, 1, 1, "ACDE", 0, 'A'},           // the cursor element: to the first
                          Case{0, 0, 5, "", kNone, 0},             // everything
                          Case{1, 3, 9, "ABC", 1, 'B'},            // cut at the end: a new last
                          Case{4, kNone, 1, "ABCD", 0, 'A'},       // at the cursor
                          Case{2, 5, 1, "ABCDE", 2, 'C'},          // beyond the end
                          Case{3, 1, 2, "ADE", 1, 'D'}}) {
        List list;
        fill(list, "ABCDE");
        placeCursor(list, c.cursor);
        list.Remove(c.index, c.count);
        EXPECT_EQ(text(list), c.result);
        EXPECT_EQ(list.GetCursorIndex(), c.cursorAfter);
        if (c.cursorValue) {
            EXPECT_EQ(list.GetCursor()->GetValue(), c.cursorValue);
        }
    }
}

TEST(List, MoveCases)
{
    // The target index counts in the list without the moved run. For {0, 1, 2}, A and B are taken
    // out of ABCD, leaving CD, and go in at index 1, giving CABD.
    struct Case {
        uint32_t from, to, count;
        const char* result;
    };
    // Also covered are a target past the end, which appends, a count cut at the end, and a start
    // past the end or a count of 0, which change nothing.
    for (const Case& c : {Case{1, 0, 2, "BCAD"}, Case{0, 9, 1, "BCDA"}, Case{2, 1, 1, "ACBD"}, Case{0, 1, 2, "CABD"},
                          Case{3, 0, 5, "DABC"}, Case{0, 0, 4, "ABCD"}, Case{4, 0, 1, "ABCD"}, Case{1, 1, 0, "ABCD"}}) {
        List list;
        fill(list, "ABCD");
        placeCursor(list, 2);  // on C
        list.Move(c.from, c.to, c.count);
        EXPECT_EQ(text(list), c.result) << c.from << " " << c.to << " " << c.count;
        EXPECT_EQ(list.GetCursor()->GetValue(), 'C');
        // The stored index must be updated along with the element, or relative steps and lookups
        // from the cursor would go wrong.
        EXPECT_EQ(list.GetAt(list.GetCursorIndex()), list.GetCursor());
    }
}

TEST(List, InsertPrependAndAppendKeepTheCursor)
{
    List list;
    const char x = 'x';
    list.Insert(&x, 0, 1);
    EXPECT_EQ(list.GetCursorIndex(), 0u);
    fill(list, "BC");
    placeCursor(list, 1);  // on B
    const char a = 'a';
    // Two copies go in at B's own index, so B and the cursor move from 1 to 1 + 2 = 3.
    list.Insert(&a, 1, 2);
    EXPECT_EQ(text(list), "xaaBC");
    EXPECT_EQ(list.GetCursorIndex(), 3u);
    const char b = 'b';
    list.Insert(&b, kNone, 1);  // before the cursor element
    EXPECT_EQ(text(list), "xaabBC");
    EXPECT_EQ(list.GetCursor()->GetValue(), 'B');
    const char p = 'p';
    list.Prepend(&p, 1);
    EXPECT_EQ(list.GetCursorIndex(), 5u);
    list.Next(kNone - 5);  // clears the cursor
    const char z = 'z';
    list.Insert(&z, kNone, 1);  // no cursor: appends
    // An index beyond the end appends as well, which gives the second z.
    list.Insert(&z, 99, 1);
    EXPECT_EQ(text(list), "pxaabBCzz");
    // A null value pointer adds nothing, yet the calls still return the list and can be chained.
    list.Insert(nullptr, 0, 1).Append(nullptr, 1).Prepend(nullptr, 1);
    EXPECT_EQ(list.GetCount(), 9u);
}

TEST(List, AppendFromCopiesOnlyTheMissingTail)
{
    List shorter;
    fill(shorter, "x");
    List other;
    fill(other, "ABC");
    // The shorter list has one element, so copying starts at index 1 of the other: A is skipped,
    // and B and C are added.
    shorter.AppendFrom(other);
    EXPECT_EQ(text(shorter), "xBC");
    List longer;
    fill(longer, "WXYZ");
    // A list that is already as long or longer gains nothing, and appending a list to itself ends
    // at once.
    longer.AppendFrom(other).AppendFrom(longer);
    EXPECT_EQ(text(longer), "WXYZ");
    List empty;
    empty.AppendFrom(other);
    EXPECT_EQ(text(empty), "ABC");
}

TEST(List, RemoveAllAndIndexOf)
{
    List list;
    fill(list, "ABC");
    EXPECT_EQ(list.IndexOf(list.GetLast()), 2u);
    EXPECT_EQ(list.IndexOf(nullptr), kNone);
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetCursorIndex(), kNone);
}

TEST(List, ElementsLinkOnlyLooseEnds)
{
    // The middle element is on the heap so that it can be deleted while its neighbours live on.
    TKElement<int> a(1);
    auto* b = new TKElement<int>(2);
    TKElement<int> c(3);
    a.LinkAfter(b);
    EXPECT_EQ(a.GetNext(), b);
    a.LinkAfter(&c);  // a has a successor already
    c.LinkAfter(b);   // b has a predecessor already
    EXPECT_EQ(a.GetNext(), b);
    EXPECT_EQ(c.GetNext(), nullptr);
    b->LinkAfter(&c);
    // The destructor must link a and c to each other, or both would keep pointers to freed memory.
    delete b;  // joins its neighbours
    EXPECT_EQ(a.GetNext(), &c);
    EXPECT_EQ(c.GetPrev(), &a);
}

// The camera's frame-status entries: two words, kept by value.
struct FrameStatus {
    uint32_t status;
    uint32_t frame;
};

TEST(List, HoldsRecordsByValue)
{
    TKList<FrameStatus> list;
    FrameStatus entry{3, 17};
    list.Append(&entry, 2);
    // Changes the caller's record after the append; the stored copy must still read 17.
    entry.frame = 18;
    EXPECT_EQ(list.GetAt(0)->GetValue().frame, 17u);
    list.Remove(0, 1);
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetFirst()->GetValue().status, 3u);
}

}  // namespace
