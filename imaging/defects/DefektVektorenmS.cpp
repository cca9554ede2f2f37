/*
 * Fills, sorts and combines lists of point, run and cluster defects. Points and runs are combined
 * by merge walks: both lists are put into ascending position and stepped through together, and the
 * result is built in a separate vector that replaces the first list. The public members mostly
 * pick a position function or a line length L and hand over to the templates. Both lists of one
 * combination must use the same L, because positions are compared as plain numbers. Clusters skip
 * the walk and are merged one at a time on insert.
 */
#include "imaging/defects/DefektVektorenmS.h"

#include <algorithm>
#include <vector>

#include "imaging/defects/ClusterMaske.h"
#include "imaging/defects/DefektMengen.h"
#include "imaging/defects/DefektPosition.h"

namespace {

using gravimund::DefektSpeicher;
using gravimund::defects::Menge;

constexpr int kResultCapacity = 100;

using gravimund::defects::Cursor;
using gravimund::defects::End;
using gravimund::defects::RunOf;
using gravimund::defects::Start;

// Positions are computed in 64 bits but keys are int, so a key equals minus the position only
// while that value fits in int.
int Truncated(std::int64_t value) { return static_cast<int>(value); }

// Both vectors in ascending position.
template <class Record, class Position>
void SortBoth(DefektSpeicher<Record>& a, DefektSpeicher<Record>& b, Position position)
{
    const auto ascending = [&](const Record& x, const Record& y) { return position(x) < position(y); };
    std::sort(a.Valid().begin(), a.Valid().end(), ascending);
    std::sort(b.Valid().begin(), b.Valid().end(), ascending);
}

template <class Position>
void CombinePoints(DefektSpeicher<PunktDefektmS>& a, DefektSpeicher<PunktDefektmS>& b, Menge op, Position position)
{
    SortBoth(a, b, position);
    DefektSpeicher<PunktDefektmS> out(kResultCapacity);
    // The key comes from the same position function that ordered the walk, so the result already
    // runs from the largest key down.
    const auto emit = [&](PunktDefektmS r) {
        r.key = Truncated(-position(r));
        out.Append(r);
    };
    const auto as = a.Valid();
    const auto bs = b.Valid();
    std::size_t i = 0, j = 0;
    // With a at 3, 7, 9 and b at 7, 12, Sum gives 3, 7, 9, 12, Dif gives 3, 9, 12 and Cut gives 7.
    // Duplicates pair off one to one: a position twice in a and once in b appears twice in a Sum
    // and once in a Dif.
    while (i < as.size() && j < bs.size()) {
        const std::int64_t pa = position(as[i]), pb = position(bs[j]);
        if (pa < pb) {
            if (op != Menge::Cut)
                emit(as[i]);
            ++i;
        } else if (pb < pa) {
            if (op != Menge::Cut)
                emit(bs[j]);
            ++j;
        } else {
            // A position found in both lists is taken from b, so b's record wins where other
            // fields differ.
            if (op != Menge::Dif)
                emit(bs[j]);
            ++i;
            ++j;
        }
    }
    if (op != Menge::Cut) {
        for (; i < as.size(); ++i)
            emit(as[i]);
        for (; j < bs.size(); ++j)
            emit(bs[j]);
    }
    a = std::move(out);
}

// One walk of the run combinations. A and B are working copies of the current records: the steps
// move their first positions, and a record is compared by its current start.
template <class Record>
void CombineRuns(DefektSpeicher<Record>& a, DefektSpeicher<Record>& b, Menge op, std::int64_t L)
{
    SortBoth(a, b, [L](const Record& r) { return Start(r, L); });
    DefektSpeicher<Record> out(kResultCapacity);
    const auto emit = [&](Record r) {
        r.key = Truncated(-Start(r, L));
        out.Append(r);
    };
    Cursor<Record> ca(a.Valid()), cb(b.Valid());
    Record& A = ca.current;
    Record& B = cb.current;
    // The piece of x in front of y's first position.
    const auto front = [&](Record x, Record y) {
        // Uses y's first index inside x's line. That holds because overlapping runs share a line
        // as long as each run lies within 0 to L - 1.
        RunOf(x).last = Truncated(static_cast<std::int64_t>(RunOf(y).first) - 1);
        emit(x);
    };
    // Cuts the later-ending record behind the one that ends first and advances that one.
    const auto behind = [&](std::int64_t endA, std::int64_t endB) {
        // For Dif with A 2..8 and B 5..12, front has emitted 2..4; here B is cut to 9..12 and A
        // moves on, so the shared 5..8 is dropped. Equal ends leave no remainder.
        if (endA < endB) {
            RunOf(B).first = Truncated(static_cast<std::int64_t>(RunOf(A).last) + 1);
            ca.Next();
        } else if (endB < endA) {
            RunOf(A).first = Truncated(static_cast<std::int64_t>(RunOf(B).last) + 1);
            cb.Next();
        } else {
            ca.Next();
            cb.Next();
        }
    };
    while (ca.More() && cb.More()) {
        // Read once per round, because Next and the changes to first alter A and B in place while
        // later tests still need the old bounds.
        const std::int64_t sA = Start(A, L), eA = End(A, L), sB = Start(B, L), eB = End(B, L);
        if (op == Menge::Cut) {
            // A run is kept only when both lists hold it with the same start and end; 2..8 against
            // 5..12 gives nothing.
            if (sA == sB && eA == eB)
                emit(B);
            if (eA <= eB)
                ca.Next();
            if (eB <= eA)
                cb.Next();
            continue;
        }
        // The comparison is strict, so runs that merely touch count as disjoint: 2..4 and 5..8
        // stay two runs in a Sum.
        if (eA < sB) {
            emit(A);
            ca.Next();
        } else if (eB < sA) {
            emit(B);
            cb.Next();
        } else if (op == Menge::Sum) {
            if (eA < eB) {
                // Nothing is emitted yet: the run that ends later takes the earlier start and
                // stays current to absorb more. A 2..8 and B 5..12 make B 2..12, and a following A
                // 10..15 then becomes 2..15.
                RunOf(B).first = std::min(RunOf(A).first, RunOf(B).first);
                ca.Next();
            } else if (eB < eA) {
                RunOf(A).first = std::min(RunOf(A).first, RunOf(B).first);
                cb.Next();
            } else {
                emit(sA < sB ? A : B);
                ca.Next();
                cb.Next();
            }
        } else {
            if (sA < sB)
                front(A, B);
            else if (sB < sA)
                front(B, A);
            behind(eA, eB);
        }
    }
    if (op != Menge::Cut) {
        ca.Rest(emit);
        cb.Rest(emit);
    }
    a = std::move(out);
}

template <class Record>
int SortByKey(DefektSpeicher<Record>& v)
{
    std::sort(v.Valid().begin(), v.Valid().end());
    return v.count;
}

template <class Sortable, class Plain>
int CopyInto(const DefektSpeicher<Sortable>& from, DefektSpeicher<Plain>& plain)
{
    plain.count = 0;
    plain.Create(from.capacity);
    for (const Sortable& r : from.Valid())
        plain.Append(static_cast<const Plain&>(r));
    return plain.count;
}

// Copies the fields of every valid record of plain and keys it by minus its position.
template <class Sortable, class Plain, class Position>
int FillFrom(DefektSpeicher<Sortable>& to, const DefektSpeicher<Plain>& plain, Position position)
{
    to.count = 0;
    to.Create(plain.capacity);
    for (const Plain& r : plain.Valid()) {
        Sortable s;
        static_cast<Plain&>(s) = r;
        s.key = Truncated(-position(s));
        to.Append(s);
    }
    return to.count;
}


}  // namespace

namespace gravimund::defects {

void CombineByKey(DefektSpeicher<PunktDefektmS>& a, DefektSpeicher<PunktDefektmS>& b, Menge op)
{
    // Widening before the negation keeps the lowest int valid: key -2147483648 becomes position
    // 2147483648, and emit turns it back into the same key.
    CombinePoints(a, b, op, [](const PunktDefektmS& p) { return -static_cast<std::int64_t>(p.key); });
}

void Combine(DefektSpeicher<PunktDefektmS>& a, DefektSpeicher<PunktDefektmS>& b, Menge op, std::int64_t L)
{
    CombinePoints(a, b, op, [L](const PunktDefektmS& p) { return gravimund::defects::Position(p, L); });
}

void Combine(DefektSpeicher<SpaltenDefektmS>& a, DefektSpeicher<SpaltenDefektmS>& b, Menge op, std::int64_t L)
{
    CombineRuns(a, b, op, L);
}

void Combine(DefektSpeicher<ZeilenDefektmS>& a, DefektSpeicher<ZeilenDefektmS>& b, Menge op, std::int64_t L)
{
    CombineRuns(a, b, op, L);
}

void Combine(DefektSpeicher<DoppelSpaltenDefektmS>& a, DefektSpeicher<DoppelSpaltenDefektmS>& b, Menge op,
             std::int64_t L)
{
    CombineRuns(a, b, op, L);
}

}  // namespace gravimund::defects

using gravimund::defects::Combine;
using gravimund::defects::CombineByKey;

int PunktDefektVektormS::Create(const PunktDefektVektor& plain, int L)
{
    // L must exceed every column, or different points share a position: with L = 10, row 0 column
    // 12 and row 1 column 2 both give 12.
    return FillFrom(*this, plain, [L](const PunktDefektmS& p) { return gravimund::defects::Position(p, L); });
}

int PunktDefektVektormS::Create(const PunktDefektVektormS& other)
{
    *this = other;
    return count;
}

int PunktDefektVektormS::Copy(PunktDefektVektor& plain) const { return CopyInto(*this, plain); }
int PunktDefektVektormS::Sort() { return SortByKey(*this); }

int PunktDefektVektormS::Sum(PunktDefektVektormS& other)
{
    // Works on the stored keys alone, so both vectors must have been keyed with the same line
    // length.
    CombineByKey(*this, other, Menge::Sum);
    return count;
}

int PunktDefektVektormS::Dif(PunktDefektVektormS& other)
{
    CombineByKey(*this, other, Menge::Dif);
    return count;
}

int PunktDefektVektormS::Cut(PunktDefektVektormS& other)
{
    CombineByKey(*this, other, Menge::Cut);
    return count;
}

namespace gravimund {

template <class Record, class Plain>
int RunVektormS<Record, Plain>::Create(const DefektSpeicher<Plain>& plain, int L)
{
    return FillFrom(*this, plain, [L](const Record& r) { return Start(r, L); });
}

template <class Record, class Plain>
int RunVektormS<Record, Plain>::Create(const RunVektormS& other)
{
    *this = other;
    return this->count;
}

template <class Record, class Plain>
int RunVektormS<Record, Plain>::Copy(DefektSpeicher<Plain>& plain) const
{
    return CopyInto(*this, plain);
}

template <class Record, class Plain>
int RunVektormS<Record, Plain>::Sort()
{
    return SortByKey(*this);
}

template <class Record, class Plain>
int RunVektormS<Record, Plain>::Sum(RunVektormS& other, int L)
{
    // Unlike the point version, this recomputes positions from the run and L, so the stored keys
    // have no influence and the result is keyed anew.
    Combine(*this, other, Menge::Sum, L);
    return this->count;
}

template <class Record, class Plain>
int RunVektormS<Record, Plain>::Dif(RunVektormS& other, int L)
{
    Combine(*this, other, Menge::Dif, L);
    return this->count;
}

template <class Record, class Plain>
int RunVektormS<Record, Plain>::Cut(RunVektormS& other, int L)
{
    Combine(*this, other, Menge::Cut, L);
    return this->count;
}

// The member templates are defined only here, so a new run type needs an instantiation here, its
// extern counterpart in the header and a Combine overload.
template class RunVektormS<SpaltenDefektmS, SpaltenDefekt>;
template class RunVektormS<ZeilenDefektmS, ZeilenDefekt>;
template class RunVektormS<DoppelSpaltenDefektmS, DoppelSpaltenDefekt>;

}  // namespace gravimund

int ClusterDefektVektormS::Reset()
{
    for (ClusterDefektmS& cluster : Valid())
        cluster.mask.reset();
    count = 0;
    return 1;
}

int ClusterDefektVektormS::AddClusterDefekt(int firstRow, int firstColumn, int height, int width,
                                            const unsigned char* mask, int stride)
{
    // Appends without an overlap test; the overload taking a single cluster is the one that
    // merges.
    return AddClusterDefektEnd(gravimund::defects::ClusterFromImage(firstRow, firstColumn, height, width, mask, stride));
}

int ClusterDefektVektormS::AddClusterDefektEnd(const ClusterDefektmS& cluster)
{
    return AddClusterDefektEnd(static_cast<const ClusterDefekt&>(cluster));
}

int ClusterDefektVektormS::AddClusterDefektEnd(const ClusterDefekt& cluster)
{
    return Append(ClusterDefektmS(cluster));
}

int ClusterDefektVektormS::AddClusterDefekt(const ClusterDefektmS& cluster)
{
    if (count == 0)
        return AddClusterDefektEnd(cluster);
    ClusterDefektmS grown(cluster);
    grown.key = grown.Area();
    // After a Delete, i stays put because the next record has moved into its place. Vereinigung
    // has to read the record before Delete removes it. Records already passed are not tested
    // again, even if grown later reaches them.
    for (int i = 0; i < count;) {
        if ((*this)[i].Ueberlagerung(grown)) {
            grown.Vereinigung((*this)[i]);
            Delete(i);
        } else {
            ++i;
        }
    }
    return Append(std::move(grown));
}

int ClusterDefektVektormS::Create(const ClusterDefektVektor& plain)
{
    for (const ClusterDefekt& cluster : plain.Valid())
        AddClusterDefektEnd(cluster);
    return count;
}

int ClusterDefektVektormS::Copy(ClusterDefektVektor& plain) const
{
    plain.Reset();
    plain.Create(capacity);
    for (const ClusterDefektmS& cluster : Valid())
        plain.Append(static_cast<const ClusterDefekt&>(cluster));
    return plain.count;
}

int ClusterDefektVektormS::Sort() { return SortByKey(*this); }

int ClusterDefektVektormS::Sum(const ClusterDefektVektormS& other)
{
    // Inserting while walking the same vector would move or delete the records being read, so a
    // self-sum walks a copy, whose different address ends the recursion.
    if (&other == this) {
        const ClusterDefektVektormS copy(other);
        return Sum(copy);
    }
    for (const ClusterDefektmS& cluster : other.Valid())
        AddClusterDefekt(cluster);
    return count;
}
