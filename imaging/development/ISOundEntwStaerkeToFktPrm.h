#pragma once
// A strength map: the record number of a function's parameter set, chosen by the ISO value of the
// exposure (rows, ascending ISO values) and a strength column. Its int form is nISO, nStaerken,
// the ISO values, then the record numbers row by row. It is stored in a parameter list as the
// record (key, set, number). Copies are deep.
#include <memory>

#include "gravimund_export.h"

class ProzessPrmListe;

class GRAVIMUND_API ISOundEntwStaerkeToFktPrm {
public:
    static constexpr int kNameSize = 256;

    ISOundEntwStaerkeToFktPrm();
    explicit ISOundEntwStaerkeToFktPrm(int schluessel);
    ISOundEntwStaerkeToFktPrm(const ISOundEntwStaerkeToFktPrm& other);
    ISOundEntwStaerkeToFktPrm& operator=(const ISOundEntwStaerkeToFktPrm& other);

    virtual ~ISOundEntwStaerkeToFktPrm();
    // The record (key, set, nr) replaces any record with that key.
    virtual int WriteParameterToProzessPrm(ProzessPrmListe* list, int nr);
    // The record (key, set, nr), when present and well formed, becomes the map.
    virtual int ReadParameterFromProzessPrm(ProzessPrmListe* list, int nr);
    virtual int DeleteParameterFromProzessPrm(ProzessPrmListe* list, int nr);
    // The numbers of the records (key, set, ·) in list order, at most max.
    virtual int GetParameterNummernFromProzessPrm(int max, int& n, int* nrs, ProzessPrmListe* list);
    // Refuses (1, map unchanged) negative counts or a table too large for an int count.
    virtual int SetParameter(const int* ints, const double* doubles);
    virtual int GetParameter(int* ints, double* doubles);
    virtual int GetParameterLen(int& ints, int& doubles);

    // Every record number becomes fill; the name is cut at 255 characters. 1 (map unchanged) for
    // negative counts or a missing ISO array.
    int Init(int satz, const char* name, int nISO, const int* iso, int nStaerken, int fill);
    int Clear();
    // −1 outside the map.
    int SetPrmNr(int isoIndex, int staerke, int nr);
    int GetPrmNr(int isoIndex, int staerke, int& nr) const;
    // A strength outside the columns leaves the current one.
    int SetStaerkeAktundSkip(int staerke, int skip);
    // The row of an ISO value: 0 up to the first value, else the first row whose value is at
    // least iso (the higher row between two), else the last row.
    int GetISOInd(int iso, int& index) const;
    // The entry of the ISO row and the current strength; nr unchanged while skipped or empty.
    int GetPrmNrMitSkip(int iso, int& nr) const;
    // The int form of a record of count ints; 1 (map unchanged) when its counts do not fit.
    int SetParameterAusFeld(const int* ints, int count);

    char m_Name[kNameSize] = {};
    int m_nSatz = 0;
    int m_nISO = 0;
    int m_nStaerken = 0;
    std::unique_ptr<int[]> m_pISO;
    std::unique_ptr<int[]> m_pPrmNr;
    int m_nStaerkeAkt = 0;
    int m_bSkip = 1;
    int m_nSchluessel = 4;

private:
    int Laenge() const;
};
