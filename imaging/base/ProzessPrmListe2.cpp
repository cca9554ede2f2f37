/*
 * Keeps parameter records in a doubly linked list and finds, sorts and blends them by their keys.
 * Lookups locate a node and deep-copy its record into the caller's object, while removals go
 * through one unlinking helper that keeps first and count in step. Interpolation sorts the list,
 * fetches up to four neighbours around a key pair and blends them in two stages. The neighbour
 * search relies on that sorted order, so calling it directly requires a prior sort.
 */
#include "imaging/base/ProzessPrmListe2.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "imaging/base/TableValue.h"

namespace {

bool HasTwoKeys(const ProzessPrm& record)
{
    return record.oPrmLen >= 2 && record.oPrm != nullptr;
}

bool KeyStartsWith(const ProzessPrm& record, int n, const int* key)
{
    // An empty prefix matches before key is looked at, so key may be null for n ≤ 0.
    if (n <= 0)
        return true;
    if (record.oPrmLen < n || !key || !record.oPrm)
        return false;
    for (int i = 0; i < n; ++i) {
        if (record.oPrm[i] != key[i])
            return false;
    }
    return true;
}

int64_t Distance(int x, int y)
{
    // Widened before subtracting, because the difference of two distant ints does not fit 32 bits.
    return std::llabs(int64_t{x} - y);
}

int BlendInt(double t, int p, int q)
{
    return static_cast<int>(gravimund::TruncToInt64((1.0 - t) * p + t * q));
}

// p with every integer and double blended towards q by t.
ProzessPrm Blend(const ProzessPrm& p, const ProzessPrm& q, double t)
{
    // Keys and name come from p. The loops run over p's counts, so q must hold at least as many
    // values.
    ProzessPrm blended(p);
    for (int i = 0; i < p.iPrmLen; ++i)
        blended.iPrm[i] = BlendInt(t, p.iPrm[i], q.iPrm[i]);
    for (int i = 0; i < p.dPrmLen; ++i)
        blended.dPrm[i] = (1.0 - t) * p.dPrm[i] + t * q.dPrm[i];
    return blended;
}

}  // namespace

ProzessPrmListe::~ProzessPrmListe() = default;

ProzessPrmListe* CreateProzessPrmListe()
{
    // Gives null instead of throwing when the memory for the list object cannot be obtained.
    return new (std::nothrow) ProzessPrmListe2();
}

ProzessPrmListe2::~ProzessPrmListe2()
{
    DeleteAll();
}

ProzessPrmKnoten* ProzessPrmListe2::NodeAt(int position) const
{
    if (position < 0 || position >= count)
        return nullptr;
    ProzessPrmKnoten* node = first;
    for (int i = 0; i < position && node; ++i)
        node = node->next;
    return node;
}

ProzessPrmKnoten* ProzessPrmListe2::FindByKey(int n, const int* key) const
{
    // endMarker is null by its initialiser, as is the next pointer of the last node, so the walk
    // also ends at once on an empty list.
    for (ProzessPrmKnoten* node = first; node != endMarker; node = node->next) {
        if (KeyStartsWith(node->record, n, key))
            return node;
    }
    return nullptr;
}

ProzessPrmKnoten* ProzessPrmListe2::FindByName(const char* name) const
{
    if (!name)
        return nullptr;
    for (ProzessPrmKnoten* node = first; node != endMarker; node = node->next) {
        if (std::strcmp(node->record.name, name) == 0)
            return node;
    }
    return nullptr;
}

void ProzessPrmListe2::Remove(ProzessPrmKnoten* node)
{
    // Both neighbours are relinked before the node is freed; a node without a predecessor is the
    // head, so first moves on instead.
    if (node->previous)
        node->previous->next = node->next;
    else
        first = node->next;
    if (node->next)
        node->next->previous = node->previous;
    delete node;
    --count;
}

int ProzessPrmListe2::DeleteAll()
{
    while (DeleteFirst() == 0) {
    }
    return 0;
}

int ProzessPrmListe2::DeleteFirst()
{
    if (!first)
        return 1;
    Remove(first);
    return 0;
}

int ProzessPrmListe2::AddPrm(const ProzessPrm& record)
{
    // The record is copied before any link changes, so it may belong to this list, and a throwing
    // allocation leaves the list as it was.
    auto* node = new ProzessPrmKnoten(record, first, nullptr);
    if (first)
        first->previous = node;
    first = node;
    ++count;
    return 0;
}

int ProzessPrmListe2::InsertPrm(int position, const ProzessPrm& record)
{
    if (position < 0 || !first)
        return AddPrm(record);
    // Positions past the end are clamped to the last node: with 3 records, position 7 inserts
    // after node 2.
    ProzessPrmKnoten* after = position < count - 1 ? NodeAt(position) : NodeAt(count - 1);
    auto* node = new ProzessPrmKnoten(record, after->next, after);
    if (after->next)
        after->next->previous = node;
    after->next = node;
    ++count;
    return 0;
}

int ProzessPrmListe2::FindPrmByKey(int n, const int* key, ProzessPrm& out)
{
    ProzessPrmKnoten* node = FindByKey(n, key);
    if (!node)
        return 1;
    out.Init(node->record);
    return 0;
}

int ProzessPrmListe2::GetPrmAt(int position, ProzessPrm& out)
{
    ProzessPrmKnoten* node = NodeAt(position);
    if (!node)
        return 1;
    out.Init(node->record);
    return 0;
}

int ProzessPrmListe2::FindPrmByName(const char* name, ProzessPrm& out)
{
    ProzessPrmKnoten* node = FindByName(name);
    if (!node)
        return 1;
    out.Init(node->record);
    return 0;
}

int ProzessPrmListe2::SetPrmAt(int position, const ProzessPrm& record)
{
    ProzessPrmKnoten* node = NodeAt(position);
    if (!node)
        return 1;
    // Only the contents are replaced; the node keeps its place, even if the new keys break a
    // sorted order.
    node->record.Init(record);
    return 0;
}

int ProzessPrmListe2::DeletePrmByKey(int n, const int* key)
{
    ProzessPrmKnoten* node = FindByKey(n, key);
    if (!node)
        return 1;
    Remove(node);
    return 0;
}

int ProzessPrmListe2::DeletePrmAt(int position)
{
    ProzessPrmKnoten* node = NodeAt(position);
    if (!node)
        return 1;
    Remove(node);
    return 0;
}

int ProzessPrmListe2::DeletePrmByName(const char* name)
{
    ProzessPrmKnoten* node = FindByName(name);
    if (!node)
        return 1;
    Remove(node);
    return 0;
}

int ProzessPrmListe2::SwapWithNext(ProzessPrmKnoten* node)
{
    if (!node || !node->next)
        return 0;
    // All outer neighbours are saved before links are overwritten. Swapping B in A B C D gives A C
    // B D, and node still points to B.
    ProzessPrmKnoten* const successor = node->next;
    ProzessPrmKnoten* const before = node->previous;
    ProzessPrmKnoten* const after = successor->next;
    if (before)
        before->next = successor;
    else
        first = successor;
    successor->previous = before;
    successor->next = node;
    node->previous = successor;
    node->next = after;
    if (after)
        after->previous = node;
    return 0;
}

int ProzessPrmListe2::SortPrm()
{
    if (count < 2)
        return 1;
    // A bubble sort that relinks nodes rather than copying records, repeated until a pass makes no
    // exchange.
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        ProzessPrmKnoten* node = first;
        while (node && node->next) {
            // Equal keys are not exchanged, which keeps their order. After an exchange node has
            // moved one place back and is compared with its new successor: 3 1 2 becomes 1 3 2,
            // then 1 2 3.
            if (node->record.GreaterThanO(node->next->record)) {
                SwapWithNext(node);
                exchanged = true;
            } else {
                node = node->next;
            }
        }
    }
    return 0;
}

int ProzessPrmListe2::GetNearestPrm(int a, int b, ProzessPrm& out)
{
    if (!first)
        return -1;
    const ProzessPrmKnoten* nearestFirst = nullptr;
    for (const ProzessPrmKnoten* node = first; node; node = node->next) {
        // The strict comparison keeps the earlier record on a tie.
        if (HasTwoKeys(node->record) &&
            (!nearestFirst || Distance(node->record.oPrm[0], a) < Distance(nearestFirst->record.oPrm[0], a)))
            nearestFirst = node;
    }
    if (!nearestFirst)
        return -3;
    // The second pass stays within this first key. For (10, 5), (20, 1), (20, 8) and the target
    // (16, 6), 20 wins by 4 against 6, then 8 wins by 2 against 5. The record that supplied c
    // qualifies itself, so nearest cannot stay null.
    const int c = nearestFirst->record.oPrm[0];
    const ProzessPrmKnoten* nearest = nullptr;
    for (const ProzessPrmKnoten* node = first; node; node = node->next) {
        if (HasTwoKeys(node->record) && node->record.oPrm[0] == c &&
            (!nearest || Distance(node->record.oPrm[1], b) < Distance(nearest->record.oPrm[1], b)))
            nearest = node;
    }
    out.Init(nearest->record);
    return 0;
}

int ProzessPrmListe2::FindNeighbour(int a, int b, bool highGroup, bool highSecond, ProzessPrm& out)
{
    if (!first)
        return 1;
    // The group: the largest first key not above a, or the smallest not below it.
    bool found = false;
    int group = 0;
    for (const ProzessPrmKnoten* node = first; node; node = node->next) {
        if (!HasTwoKeys(node->record))
            continue;
        const int key = node->record.oPrm[0];
        // This scan compares with the best key so far and does not depend on the list order.
        if (highGroup ? key >= a && (!found || key < group) : key <= a && (!found || key > group)) {
            group = key;
            found = true;
        }
    }
    if (!found)
        return -1;
    const ProzessPrmKnoten* chosen = nullptr;
    for (const ProzessPrmKnoten* node = first; node; node = node->next) {
        if (!HasTwoKeys(node->record) || node->record.oPrm[0] != group)
            continue;
        const int second = node->record.oPrm[1];
        // This scan needs ascending second keys: the first one at or above b ends the high search,
        // while the low search keeps the last one below b. With 1, 4, 9 and b = 5 they pick 4 and
        // 9; with b = 4 both pick the same record.
        if (highSecond) {
            if (second >= b) {
                chosen = node;
                break;
            }
        } else if (second == b) {
            chosen = node;
            break;
        } else if (second < b) {
            chosen = node;
        }
    }
    if (!chosen)
        return -2;
    out.Init(chosen->record);
    return 0;
}

int ProzessPrmListe2::FindPrmLowLow(int a, int b, ProzessPrm& out)
{
    return FindNeighbour(a, b, false, false, out);
}

int ProzessPrmListe2::FindPrmLowHigh(int a, int b, ProzessPrm& out)
{
    return FindNeighbour(a, b, false, true, out);
}

int ProzessPrmListe2::FindPrmHighLow(int a, int b, ProzessPrm& out)
{
    return FindNeighbour(a, b, true, false, out);
}

int ProzessPrmListe2::FindPrmHighHigh(int a, int b, ProzessPrm& out)
{
    return FindNeighbour(a, b, true, true, out);
}

int ProzessPrmListe2::ProzessPrmInterpolation(int value, int index, const ProzessPrm& p, const ProzessPrm& q,
                                              ProzessPrm& out)
{
    if (p.oPrmLen != q.oPrmLen || p.iPrmLen != q.iPrmLen || p.dPrmLen != q.dPrmLen || p.oPrmLen < 1)
        return -1;
    if (index < 0 || index >= p.oPrmLen)
        return -2;
    const int kp = p.oPrm[index];
    const int kq = q.oPrm[index];
    // Built in a local record, so out may be the same object as p or q.
    ProzessPrm result;
    if (kp == kq) {
        // No distance to divide by; when both are the same record, the average gives its values
        // back.
        result = Blend(p, q, 0.5);
    } else {
        const int low = kp < kq ? kp : kq;
        const int high = kp < kq ? kq : kp;
        const ProzessPrm& lowRecord = kp < kq ? p : q;
        const ProzessPrm& highRecord = kp < kq ? q : p;
        if (value < low) {
            result = lowRecord;
        } else if (value > high) {
            result = highRecord;
        } else {
            // Measured from p whichever key is larger: kp = 20, kq = 10 and value 12 give -8 / -10
            // = 0.8, so q weighs more. The doubles also keep the key difference from overflowing.
            const double t = (static_cast<double>(value) - kp) / (static_cast<double>(kq) - kp);
            result = Blend(p, q, t);
        }
    }
    // The requested key is stored even when a record was taken over from beyond the end of the
    // range.
    result.oPrm[index] = value;
    out.Init(result);
    return 0;
}

int ProzessPrmListe2::InterpolatePrm(int a, int b, ProzessPrm& out)
{
    if (!first)
        return -1;
    // The neighbour searches below depend on this order; the list stays sorted afterwards.
    SortPrm();
    ProzessPrm lowLow, lowHigh, highLow, highHigh;
    const int resultLL = FindPrmLowLow(a, b, lowLow);
    const int resultLH = FindPrmLowHigh(a, b, lowHigh);
    const int resultHL = FindPrmHighLow(a, b, highLow);
    const int resultHH = FindPrmHighHigh(a, b, highHigh);
    // With a neighbour missing there is nothing to blend on that side, so a single corner is
    // copied and keeps its own keys.
    if (resultLL != 0) {
        out.Init(highHigh);
    } else if (resultHH != 0 || resultLH != 0) {
        out.Init(lowLow);
    } else if (resultHL != 0) {
        out.Init(highHigh);
    } else {
        ProzessPrm lowBlend, highBlend;
        // Second key first, then first key. For corners at 0 and 10 on both axes and the target
        // (5, 2), each side is blended with t = 0.2 into records keyed (0, 2) and (10, 2), which
        // are then blended with t = 0.5 into (5, 2).
        ProzessPrmInterpolation(b, 1, lowLow, lowHigh, lowBlend);
        ProzessPrmInterpolation(b, 1, highLow, highHigh, highBlend);
        ProzessPrmInterpolation(a, 0, lowBlend, highBlend, out);
    }
    return 0;
}
