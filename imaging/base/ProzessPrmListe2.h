#pragma once
// The implementation of the parameter-record list; internal to the library (clients use
// ProzessPrmListe through CreateProzessPrmListe).
#include <string>

#include "imaging/base/ProzessPrmListe.h"

class ProzessPrmListe2 : public ProzessPrmListe {
public:
    ~ProzessPrmListe2() override;

    int DeleteAll() override;
    int DeleteFirst() override;
    int AddPrm(const ProzessPrm& record) override;
    int InsertPrm(int position, const ProzessPrm& record) override;
    int FindPrmByKey(int n, const int* key, ProzessPrm& out) override;
    int GetPrmAt(int position, ProzessPrm& out) override;
    int FindPrmByName(const char* name, ProzessPrm& out) override;
    int SetPrmAt(int position, const ProzessPrm& record) override;
    int DeletePrmByKey(int n, const int* key) override;
    int DeletePrmAt(int position) override;
    int DeletePrmByName(const char* name) override;
    int SortPrm() override;
    int GetNearestPrm(int a, int b, ProzessPrm& out) override;
    int InterpolatePrm(int a, int b, ProzessPrm& out) override;
    int Speichern(const std::string& folder, const std::string& name) override;
    int Laden(const std::string& folder, const std::string& name) override;
    int LeseBinaer(int capacity, const int* buffer) override;
    int SchreibeBinaer(int capacity, int* buffer) override;
    int GetBufferLen() override;
    int LadenAusText(int unused, const char* text) override;

    // Exchanges node with its successor, which must exist. Returns 0.
    virtual int SwapWithNext(ProzessPrmKnoten* node);
    // The four neighbours of (a, b) on a sorted list, by the first two keys: in the group of the
    // largest first key ≤ a (Low…) or the smallest ≥ a (High…), the record whose second key is
    // b or the last below it (…Low), or the first at least b (…High). 0; 1 for an empty list,
    // −1 when there is no such first key, −2 when the group has no such second key.
    virtual int FindPrmLowLow(int a, int b, ProzessPrm& out);
    virtual int FindPrmLowHigh(int a, int b, ProzessPrm& out);
    virtual int FindPrmHighLow(int a, int b, ProzessPrm& out);
    virtual int FindPrmHighHigh(int a, int b, ProzessPrm& out);
    // The end of the line that starts at start: 0 with *end set, −1 when no line end follows.
    // A CR LF pair ends the line at the CR and the next line starts with the LF.
    virtual int FindLineEnd(const std::string& text, int start, int* end);

    // out = p and q blended at value of key[index]: −1 when their counts differ or there is no
    // key, −2 for an index outside the keys, else 0.
    int ProzessPrmInterpolation(int value, int index, const ProzessPrm& p, const ProzessPrm& q, ProzessPrm& out);

private:
    ProzessPrmKnoten* NodeAt(int position) const;
    ProzessPrmKnoten* FindByKey(int n, const int* key) const;
    ProzessPrmKnoten* FindByName(const char* name) const;
    void Remove(ProzessPrmKnoten* node);
    int FindNeighbour(int a, int b, bool highGroup, bool highSecond, ProzessPrm& out);
    // Reads the text form line by line from nextLine (false at the end of the text).
    template <class NextLine>
    int ReadText(NextLine nextLine);
};
