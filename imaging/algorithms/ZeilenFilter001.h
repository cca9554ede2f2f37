#pragma once
// Sum over 2r+1 samples along each row or column, kept in an unsigned 16-bit accumulator (the
// window sum modulo 65536).
#include "gravimund_export.h"
#include "imaging/algorithms/ZeilenFilter000.h"

class GRAVIMUND_API ZeilenFilter001 : public ZeilenFilter000 {
public:
    ~ZeilenFilter001() override;

    int ZeilenFilter() override;
    int SpaltenFilter() override;

private:
    static void Sums(const Line& line, int radius);
};
