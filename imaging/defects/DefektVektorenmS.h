#pragma once
// The sortable defect vectors: each record carries a sort key, sorting puts the largest key
// first, and the point and run vectors combine two lists as union (Sum), symmetric difference
// (Dif) and intersection (Cut). Filled from a plain vector with line length L, a record's key is
// minus its linear position (line x L + first position), so the sorted vector runs in ascending
// position. The combinations sort both vectors, replace this one's records with the result (each
// keyed by its own position) and leave the other sorted. The cluster vector keys by area and
// merges overlapping clusters on insert.
#include "gravimund_export.h"
#include "imaging/defects/DefektVektoren.h"

class GRAVIMUND_API PunktDefektVektormS : public gravimund::DefektSpeicher<PunktDefektmS> {
public:
    explicit PunktDefektVektormS(int n = 1) : DefektSpeicher(n) {}

    using DefektSpeicher::Create;
    // Every valid point of plain, keyed -(row x L + column). Returns the count.
    int Create(const PunktDefektVektor& plain, int L);
    // A copy of other. Returns the count.
    int Create(const PunktDefektVektormS& other);
    // Writes the records without their keys into plain. Returns the count.
    int Copy(PunktDefektVektor& plain) const;
    int AddPunktDefekt(int row, int column, int key) { return Append(PunktDefektmS(row, column, key)); }
    // Largest key first. Returns the count.
    int Sort();
    // The position of a point is minus its key.
    int Sum(PunktDefektVektormS& other);
    int Dif(PunktDefektVektormS& other);
    int Cut(PunktDefektVektormS& other);
};

namespace gravimund {

// The operations the three run vectors share; a run is (line, first, last) with positions
// line x L + first and line x L + last.
template <class Record, class Plain>
class GRAVIMUND_API RunVektormS : public DefektSpeicher<Record> {
public:
    explicit RunVektormS(int n) : DefektSpeicher<Record>(n) {}

    using DefektSpeicher<Record>::Create;
    // Every valid run of plain, keyed -(line x L + first). Returns the count.
    int Create(const DefektSpeicher<Plain>& plain, int L);
    // A copy of other. Returns the count.
    int Create(const RunVektormS& other);
    // Writes the runs without their keys into plain. Returns the count.
    int Copy(DefektSpeicher<Plain>& plain) const;
    // Largest key first. Returns the count.
    int Sort();
    int Sum(RunVektormS& other, int L);
    int Dif(RunVektormS& other, int L);
    int Cut(RunVektormS& other, int L);
};

extern template class RunVektormS<SpaltenDefektmS, SpaltenDefekt>;
extern template class RunVektormS<ZeilenDefektmS, ZeilenDefekt>;
extern template class RunVektormS<DoppelSpaltenDefektmS, DoppelSpaltenDefekt>;

}  // namespace gravimund

// Column runs: line = column, positions = rows; L = the image's row count.
class GRAVIMUND_API SpaltenDefektVektormS : public gravimund::RunVektormS<SpaltenDefektmS, SpaltenDefekt> {
public:
    explicit SpaltenDefektVektormS(int n = 1) : RunVektormS(n) {}

    int AddSpaltenDefekt(int column, int firstRow, int lastRow, int key)
    {
        return Append(SpaltenDefektmS(column, firstRow, lastRow, key));
    }
};

// Row runs: line = row, positions = columns; L = the image's column count.
class GRAVIMUND_API ZeilenDefektVektormS : public gravimund::RunVektormS<ZeilenDefektmS, ZeilenDefekt> {
public:
    explicit ZeilenDefektVektormS(int n = 1) : RunVektormS(n) {}

    int AddZeilenDefekt(int row, int firstColumn, int lastColumn, int key)
    {
        return Append(ZeilenDefektmS(row, firstColumn, lastColumn, key));
    }
};

// Double-column runs: as the column runs.
class GRAVIMUND_API DoppelSpaltenDefektVektormS
    : public gravimund::RunVektormS<DoppelSpaltenDefektmS, DoppelSpaltenDefekt> {
public:
    explicit DoppelSpaltenDefektVektormS(int n = 1) : RunVektormS(n) {}

    int AddSpaltenDefekt(int column, int firstRow, int lastRow, int key)
    {
        return Append(DoppelSpaltenDefektmS(column, firstRow, lastRow, key));
    }
};

class GRAVIMUND_API ClusterDefektVektormS : public gravimund::DefektSpeicher<ClusterDefektmS> {
public:
    explicit ClusterDefektVektormS(int n = 1) : DefektSpeicher(n) {}

    // Releases every mask and sets the count to 0. Returns 1.
    int Reset();
    // Appends the cluster read from a byte image (as the plain vector's add), keyed by area.
    int AddClusterDefekt(int firstRow, int firstColumn, int height, int width, const unsigned char* mask,
                         int stride);
    // Appends a copy (own mask), keyed by area. Return the count.
    int AddClusterDefektEnd(const ClusterDefektmS& cluster);
    int AddClusterDefektEnd(const ClusterDefekt& cluster);
    // Merging insert: a copy of cluster absorbs, in one pass, every record whose box overlaps it
    // as it grows, and is appended. Returns the count.
    int AddClusterDefekt(const ClusterDefektmS& cluster);
    // Removes record i keeping the order. Returns the new count, or -1 for an invalid i.
    int Delete(int i) { return DeleteOrdered(i); }
    // Appends a copy of every valid cluster of plain. Returns the count.
    int Create(const ClusterDefektVektor& plain);
    int Copy(ClusterDefektVektor& plain) const;
    // Largest area first. Returns the count.
    int Sort();
    // Merging insert of every cluster of other, in its order. Returns the count.
    int Sum(const ClusterDefektVektormS& other);
};
