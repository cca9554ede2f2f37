/*
 * Declares the facade that ties four fixed parameter sets to short-lived SiemensSternAnalyse00
 * objects. The changeable values live in saetze_, while sizes and default names come from a
 * constant table reached through Finde. UebertrageParameter carries the settings into an analysis
 * before it works, and UebernehmeErgebnis brings the found values back after a successful search.
 */
#pragma once
// The Siemens-star facade over a general and a vector facade, owned or borrowed. Names of the
// sets hold at most 258 characters (longer ones are cut). A record to import that holds fewer
// ints or doubles than its set uses changes nothing. Not copyable.
#include <memory>

#include "imaging/scan/SiemensSternAnalyseInterface.h"

class SiemensSternAnalyse00;

class SiemensSternAnalyseInterface1 final : public SiemensSternAnalyseInterface {
public:
    static constexpr int kNameLength = 258;

    // The one flag covers both facades. With true they must come from new and belong to nobody
    // else, because the destructor deletes them; with false they must outlive this object.
    SiemensSternAnalyseInterface1(BildAlgorithmenInterface* general, VektorMatrixAlgorithmenInterface* vectors,
                                  bool owned);
    // A copy would hold the same owned pointers and delete them a second time.
    SiemensSternAnalyseInterface1(const SiemensSternAnalyseInterface1&) = delete;
    SiemensSternAnalyseInterface1& operator=(const SiemensSternAnalyseInterface1&) = delete;
    ~SiemensSternAnalyseInterface1() override;

    int GetVersion(int* major, int* minor, int* build) override;
    int GetLastError() override;
    int SetParameter(int id, int* ints, double* doubles) override;
    int GetParameter(int id, int* ints, double* doubles) override;
    int GetParameterLen(int id, int* ints, int* doubles) override;
    int GetParameterName(int id, char* text) override;
    int GetDefaultParameterName(int id, char* text) override;
    int SetParameterName(int id, const char* name) override;
    int GetParameterIdFromName(int* id, const char* name) override;
    int ExportParameterSatz(int id, int number, ProzessPrmListe* list) override;
    int ExportAlleParameterSaetze(ProzessPrmListe* list, int number) override;
    int ImportParameterSatz(int id, int number, ProzessPrmListe* list) override;
    int ImportAlleParameterSaetze(ProzessPrmListe* list, int number) override;
    int EntferneParameterSatz(int id, int number, ProzessPrmListe* list) override;
    int GetParameterSatzNummern(int id, int capacity, int* count, int* numbers, ProzessPrmListe* list) override;
    int GetParameterIdListe(int capacity, int* count, int* ids) override;
    int SucheSternZentrum(CI2Matrix* image, int mode) override;
    int BerechneKontrastKarte(CI2Matrix* image, CI2Matrix* map, int unused) override;
    int BerechneKontrastProfil(CI2Matrix* image, int capacity, int* count, int* radii, int* contrasts,
                               int kind) override;
    int BerechneAufloesung(CI2Matrix* image, CI2Matrix* overlay, SiemensSternErgebnis* result, int unused) override;
    CTimeTable* GetZeitTabelle() override;

    int UebertrageParameter(SiemensSternAnalyse00& analysis);
    // Call it only after a search that succeeded, since it overwrites the circle in the general
    // facade and values in all four sets.
    int UebernehmeErgebnis(const SiemensSternAnalyse00& analysis);

private:
    struct Satz {
        // Both arrays are longer than the largest count in use, which is 3, so copies bounded by
        // Beschreibung stay inside them.
        int ints[11] = {};
        double doubles[10] = {};
        bool changed = false;
        char name[kNameLength + 1] = {};
    };
    struct Beschreibung {
        int id;
        const char* name;
        // This and the next field are counts, unlike the arrays of the same names in Satz.
        int ints;
        int doubles;
    };
    static const Beschreibung* Finde(int id);
    Satz* SatzFuer(int id);
    double RadiusStep() const;
    double AngleStep() const;

    bool ownsGeneral_ = false;
    bool ownsVectors_ = false;
    std::unique_ptr<CTimeTable> timeTable_;
    // Fixed order: index 0 is set 1000, 1 is 1100, 2 is 1200 and 3 is 1300.
    Satz saetze_[4];
};
