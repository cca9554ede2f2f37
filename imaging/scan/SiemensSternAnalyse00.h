#pragma once
// Resolution measurement on the image of a Siemens star (N dark and N light wedges around a
// centre): the contrast at a radius is the share of the circular intensity profile's spectrum
// that lies at the wedge frequency. It finds the star's centre, measures contrast profiles, a
// polar contrast map (rows: angles, columns: radius in pixels), the mean contrast per radius
// and the radius per angle inside which the wedges are no longer resolved. Built for one
// operation on a caller's general and vector facades (borrowed); all image work goes through
// them. Contrasts are per mille; a spectrum without energy gives 0. Steps of 0 or below, and
// internal maps of more than 4096 angles or 65536 radii, give no map (the result stays as it was).
#include "gravimund_export.h"

class BildAlgorithmenInterface;
class CBereich;
class CI2Matrix;
class VektorMatrixAlgorithmenInterface;

// The resolution limit: mean limit radius, the reference radius N / π, the standard deviation of
// the limits and mean / reference.
struct SiemensSternErgebnis {
    double mittlererRadius = 0.0;
    double referenzRadius = 0.0;
    double abweichung = 0.0;
    double verhaeltnis = 0.0;
};

class GRAVIMUND_API SiemensSternAnalyse00 {
public:
    static constexpr int kAbtastungenProUmlauf = 4096;

    SiemensSternAnalyse00(BildAlgorithmenInterface* general, VektorMatrixAlgorithmenInterface* vectors);
    virtual ~SiemensSternAnalyse00();

    // The circle from its centre and a point on the star's edge.
    void SetKreis(int centreColumn, int centreRow, int edgeColumn, int edgeRow);
    void GetKreis(int& centreColumn, int& centreRow, int& edgeColumn, int& edgeRow) const;
    void SetBogenTeiler(double divisor) { arcDivisor_ = divisor; }
    double GetBogenTeiler() const { return arcDivisor_; }
    // Also sets the start radius N / (2π); a negative half-width or smoothing length is kept.
    void SetStern(int wedgePairs, int peakHalfWidth, int smoothing);
    void GetStern(int& wedgePairs, int& peakHalfWidth, int& smoothing) const;
    void SetSuche(double threshold, double deviationFactor, int widthHeightLimit);
    void GetSuche(double& threshold, double& deviationFactor, int& widthHeightLimit) const;
    double StartRadius() const { return startRadius_; }

    // Modes 0-3 in the region: 0 on success (the centre moves, radius and angle stay), 1 when a
    // mode 2 or 3 cluster is not square or large enough (the centre stays).
    int SucheSternZentrum(int mode, const CBereich& region, CI2Matrix* image);
    // The contrast along the arc through the point at radius r and angle a.
    int Kontrast(double radius, double angle, CI2Matrix* image, int normalisation) const;
    // Along the base angle from N / (2π) in steps dr while r < R: at most capacity entries; their
    // number into count. 0.
    int BerechneKontrastProfil(double radiusStep, CI2Matrix* image, int capacity, int* count, int* radii,
                               int* contrasts, int normalisation) const;
    // Rows k for the angles base + k·da (k·da < 2π) into a map that holds them. 0.
    int BerechneKontrastKarte(double radiusStep, double angleStep, CI2Matrix* image, CI2Matrix* map,
                              int normalisation);
    // The mean over the angles per radius 0, 1, 2 … (at most capacity entries); with a result
    // record the threshold search over them. 0.
    int BerechneMittlerenKontrast(double radiusStep, double angleStep, CI2Matrix* image, int capacity, int* count,
                                  int* radii, int* contrasts, SiemensSternErgebnis* result, int normalisation);
    // The limit per angle drawn into overlay (a copy of the image; bits 13 and 12 toggled by the
    // limit polygon and the reference circle). 0; 1 when overlay and image differ in size.
    int BerechneAufloesung(double radiusStep, double angleStep, CI2Matrix* image, CI2Matrix* overlay,
                           int normalisation, SiemensSternErgebnis* result);

    // From index trunc(N / π + 0.5) outward, the first contrast above trunc(threshold),
    // interpolated; the last index when none is.
    double Schwellensuche(const int* contrasts, int length) const;

private:
    struct Karte;
    // Rows k of raw for the angles base + k·da, the rest 0; returns the number of angle steps.
    int FillMap(double radiusStep, double angleStep, CI2Matrix* image, int normalisation, CI2Matrix& raw);
    // The radial smoothing of length s into target (a copy for s < 1); a raised code is returned.
    int Smooth(CI2Matrix& raw, CI2Matrix& target) const;
    int KarteBerechnen(double radiusStep, double angleStep, CI2Matrix* image, int normalisation, Karte& map);
    // The column and row of the point at distance rho and angle a (rows grow downwards).
    void Punkt(double rho, double angle, int& column, int& row) const;

    BildAlgorithmenInterface* general_;
    VektorMatrixAlgorithmenInterface* vectors_;
    int centreColumn_ = 0;
    int centreRow_ = 0;
    double radius_ = 0.0;
    double baseAngle_ = 0.0;
    int wedgePairs_ = 144;
    double startRadius_ = 0.0;
    double arcDivisor_ = 1.0;
    int samplesPerTurn_ = kAbtastungenProUmlauf;
    double contrastScale_ = 1000.0;
    int peakHalfWidth_ = 2;
    int smoothing_ = 2;
    double threshold_ = 80.0;
    double deviationFactor_ = 0.5;
    int widthHeightLimit_ = 2;
};
