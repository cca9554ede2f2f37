#pragma once
// The Bayer forms of the fast means with progress and abort: each operation sets its send
// interval on the monitor, counts every finished row of a row pass (its columns) and every
// finished column of a column pass (its rows), and lets the monitor's abort code pass as the
// int it raises. Arguments, checks and results are those of the free functions.
#include "gravimund_export.h"

class AblaufUeberwachung;
class CI2Matrix;

class GRAVIMUND_API SchnelleFilterBMmitAbbruch {
public:
    // The monitor is not owned; only the trimmed mean runs without one.
    explicit SchnelleFilterBMmitAbbruch(AblaufUeberwachung* monitor);
    virtual ~SchnelleFilterBMmitAbbruch();

    virtual int SchnelleGaussMittelungBM(int n, const CI2Matrix* src, CI2Matrix* dst);
    virtual int SchnelleGaussMittelungBMSpalte(int n, const CI2Matrix* src, CI2Matrix* dst);
    // The expected number of progress steps for an a × b image: a × b / the send interval.
    virtual int GetMaxSendCount_SGM(int radius, int a, int b);
    virtual int GetMaxSendCount_SKM(int radius, int a, int b);
    virtual int SchnelleKastenMittelungBM(int n, const CI2Matrix* src, CI2Matrix* dst);
    virtual int SchnelleKastenMittelungBMSpalte(int n, const CI2Matrix* src, CI2Matrix* dst);
    // The box mean down the columns without each window's smallest and largest sample; with
    // n = 1 the median of three away from the ends.
    virtual int SchnelleKastenMittelungOhneMinMaxBMSpalte(int n, const CI2Matrix* src, CI2Matrix* dst);

    AblaufUeberwachung* monitor;
    int gaussSendInterval;
    int boxSendInterval;
};
