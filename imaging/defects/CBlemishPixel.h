#pragma once
// Defect maps: the complete defect list of one sensor. CBlemishPixel holds the image size and
// the point, column and row defects, CBlemishPixel1 adds clusters, CBlemishPixel2 double columns
// and the column correlation length. The counts are public and equal the counts of the vectors
// after every operation of a map; a caller that adds to or deletes from a vector directly stores
// the count the vector returns. The virtual operations keep their order (callers call them by
// name). One thread uses a map at a time.
#include <string>

#include "gravimund_export.h"
#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/defects/DefektVektoren.h"

class GRAVIMUND_API CBlemishPixel {
public:
    explicit CBlemishPixel(int capacity = 10000);
    // A copy has its own vectors and its own monitor settings; it reports to its own monitor when
    // the source reported to the source's own, else to the same outside monitor.
    CBlemishPixel(const CBlemishPixel& other);
    CBlemishPixel& operator=(const CBlemishPixel& other);
    // Never touches an outside monitor.
    virtual ~CBlemishPixel();

    // Merge a list into the map's list of that kind (union by position; overlapping runs of one
    // line are joined). The given vector is not changed. Return the map's new count.
    virtual int AddPunktDefektVektor(const PunktDefektVektor* points);
    virtual int AddSpaltenDefektVektor(const SpaltenDefektVektor* columns);
    virtual int AddZeilenDefektVektor(const ZeilenDefektVektor* rows);
    // Merges the other map's points, columns and rows (image sizes are not compared). Returns 1.
    virtual int AddCBlemishPixel(CBlemishPixel* other);
    // Points in row-major order, columns by column then first row, rows by row then first
    // column. Returns 1.
    virtual int Sort();
    // The defect-list text file of the map's level: folder/fileName (both kept in the map, also
    // when the call fails). Save: 0, or -1 when the file cannot be written (the old one stays).
    // Load: 0, -1 (not opened), -2 (no header, or a level-2 header without the image size), -3
    // (a header count disagreed with the records read; the counts are those read).
    virtual int Save(std::string fileName, std::string folder);
    virtual int Load(std::string fileName, std::string folder);
    // The defect-list word buffer of the map's level. Read: 0, or -1 (map unchanged) for a
    // version or level the level does not read, or a buffer shorter than its header says. Write:
    // the words written, minus the words needed when there are fewer, or -1 (nothing written)
    // when a value does not fit a word.
    virtual int ReadFromBuffer(int words, unsigned short* buffer);
    virtual int WriteToBuffer(int words, unsigned short* buffer);
    // Empties the lists; the image size, names and correlation length stay. Returns 1.
    virtual int Reset();
    // The map reports its merges to monitor (not owned) until ResetAblaufUeberwachung. Return 1.
    virtual int SetAblaufUeberwachung(AblaufUeberwachung* monitor);
    virtual int ResetAblaufUeberwachung();
    // Progress counts that a merge of maps of a x b pixels sends.
    virtual int GetMaxSendCount_Add(int a, int b);

    AblaufUeberwachung* CurrentMonitor() const { return monitor_; }

    int rows = 0;
    int columns = 0;
    int pointCount = 0;
    int columnCount = 0;
    int rowCount = 0;
    int capacity;
    PunktDefektVektor points{1000};
    SpaltenDefektVektor columnDefects{100};
    ZeilenDefektVektor rowDefects{100};
    std::string fileName;
    std::string folder;

private:
    AblaufUeberwachung ownMonitor_{0};
    AblaufUeberwachung* monitor_ = &ownMonitor_;
    int countDivisor_ = 10000;
};

class GRAVIMUND_API CBlemishPixel1 : public CBlemishPixel {
public:
    explicit CBlemishPixel1(int capacity = 10000) : CBlemishPixel(capacity) {}

    int Sort() override;
    int Save(std::string fileName, std::string folder) override;
    int Load(std::string fileName, std::string folder) override;
    int ReadFromBuffer(int words, unsigned short* buffer) override;
    int WriteToBuffer(int words, unsigned short* buffer) override;
    int Reset() override;
    // Merging insert of every given cluster; the map's clusters keep their order (less those
    // absorbed), followed by each inserted cluster in the given order.
    virtual int AddClusterDefektVektor(const ClusterDefektVektor* clusters);
    // The other map's clusters, then its points, columns and rows. Returns 1.
    virtual int AddCBlemishPixel1(CBlemishPixel1* other);

    int clusterCount = 0;
    ClusterDefektVektor clusterDefects{100};
};

class GRAVIMUND_API CBlemishPixel2 : public CBlemishPixel1 {
public:
    explicit CBlemishPixel2(int capacity = 10000) : CBlemishPixel1(capacity) {}

    int Sort() override;
    int Save(std::string fileName, std::string folder) override;
    int Load(std::string fileName, std::string folder) override;
    int ReadFromBuffer(int words, unsigned short* buffer) override;
    int WriteToBuffer(int words, unsigned short* buffer) override;
    int Reset() override;
    int GetMaxSendCount_Add(int a, int b) override;
    virtual int AddDoppelSpaltenDefektVektor(const DoppelSpaltenDefektVektor* doubleColumns);
    // Redraws both maps into one marker image and rebuilds this map from it with the
    // directional search (reporting to the current monitor): -1 (nothing changes) for maps of
    // different size, else 1. mitSpaKrl first joins column marks over the correlation length.
    // Raises 2 when the image cannot be had, and passes the search's exceptions on.
    virtual int AddCBlemishPixel2(CBlemishPixel2* other);
    virtual int AddCBlemishPixel2mitSpaKrl(CBlemishPixel2* other);

    int correlationLength = 8;
    int doubleColumnCount = 0;
    DoppelSpaltenDefektVektor doubleColumnDefects{100};

private:
    int Redraw(CBlemishPixel2* other, bool joinColumns);
};
