#pragma once
// The development object's parameter blocks with their ids, names, lengths and defaults. A
// pipeline block (and block 8000) holds a count n and n entries of four ints in a store of fixed
// capacity; the other blocks have fixed lengths. The read-only log (9000) is the object's own.
#include <array>

namespace gravimund::entwicklung {

constexpr int kSchrittInts = 4;
constexpr int kLangeSchritte = 60;    // blocks 1000, 2000, 10000
constexpr int kKurzeSchritte = 15;    // blocks 3000, 12000, 13000
constexpr int kStaerkeEintraege = 80;  // block 8000
// A run executes at most this many steps of a pipeline.
constexpr int kLaufSchritte = 10;

constexpr int kBMPipeline = 1000;
constexpr int kRGBPipeline = 2000;
constexpr int kBMRGBSchritt = 3000;
constexpr int kBildKorrektur = 4000;
constexpr int kPipelineAuswahl = 5000;
constexpr int kBildInOut = 6000;
constexpr int kParallel = 7000;
constexpr int kFktStaerke = 8000;
constexpr int kProtokoll = 9000;
constexpr int kScanPipeline = 10000;
constexpr int kScanInOut = 11000;
constexpr int kBMRGBCI2Schritt = 12000;
constexpr int kBMRGBCI1Schritt = 13000;

template <int Entries>
using Liste = std::array<int, 1 + kSchrittInts * Entries>;

// Where a block lives: entries > 0 for a counted block (ints = 1 + 4n), else fixed lengths.
struct BlockZugriff {
    const char* name;
    int* ints;
    int intCount;
    double* doubles;
    int doubleCount;
    int entries;
};

class EntwicklungsBloecke {
public:
    EntwicklungsBloecke() { Zuruecksetzen(); }

    // All blocks to their defaults.
    void Zuruecksetzen();
    // The block of id (not 9000), or one with null ints for an unknown id.
    BlockZugriff Zugriff(int id);
    // Current lengths; false for an unknown id.
    bool Laenge(int id, int& ints, int& doubles);
    // Copies a block in: false (block unchanged) for an unknown id, missing ints, or an entry
    // count below 0 or above the store. Missing doubles leave the block's doubles.
    bool Setze(int id, const int* ints, const double* doubles);
    bool Lese(int id, int* ints, double* doubles);

    Liste<kLangeSchritte> m_BMPipeline{};
    Liste<kLangeSchritte> m_RGBPipeline{};
    Liste<kKurzeSchritte> m_BMRGBSchritt{};
    std::array<int, 14> m_BildKorrektur{};
    std::array<double, 6> m_BildKorrekturD{};
    std::array<int, 8> m_PipelineAuswahl{};
    std::array<int, 8> m_BildInOut{};
    std::array<double, 6> m_BildInOutD{};
    std::array<int, 3> m_Parallel{};
    Liste<kStaerkeEintraege> m_FktStaerke{};
    Liste<kLangeSchritte> m_ScanPipeline{};
    std::array<int, 3> m_ScanInOut{};
    Liste<kKurzeSchritte> m_BMRGBCI2Schritt{};
    Liste<kKurzeSchritte> m_BMRGBCI1Schritt{};
};

// Indices into block 5000 of the blocks it selects, or −1.
int AuswahlIndex(int block);

}  // namespace gravimund::entwicklung
