#pragma once
// The curvature smoothing variants: each replaces the kernel of CKrmGltFilter000.
//   001: the result of 000 where the diagonals curve less than max(kH, kV) >> shift, else x.
//   002-008: the two-level blend of the diagonal and the axial pair blends, with the curvature
//   measure |2x - a - b| (plus |a - b| in 003 and 005, plus an offset c in 006 and 008) and the
//   average (a + b + 2x) >> 2 (004, 005: (3a + 3b + 2x) >> 3; 007, 008: (a + b) >> 1).
#include "gravimund_export.h"
#include "imaging/algorithms/CKrmGltFilter000.h"

class GRAVIMUND_API CKrmGltFilter001 : public CKrmGltFilter000 {
public:
    ~CKrmGltFilter001() override;
    int Kernfilterung() override;

    int shift = 0;
};

class GRAVIMUND_API CKrmGltFilter002 : public CKrmGltFilter000 {
public:
    ~CKrmGltFilter002() override;
    int Kernfilterung() override;
};

class GRAVIMUND_API CKrmGltFilter003 : public CKrmGltFilter000 {
public:
    ~CKrmGltFilter003() override;
    int Kernfilterung() override;
};

class GRAVIMUND_API CKrmGltFilter004 : public CKrmGltFilter000 {
public:
    ~CKrmGltFilter004() override;
    int Kernfilterung() override;
};

class GRAVIMUND_API CKrmGltFilter005 : public CKrmGltFilter000 {
public:
    ~CKrmGltFilter005() override;
    int Kernfilterung() override;
};

// The offset c keeps every curvature positive; below 1 it counts as 1.
class GRAVIMUND_API CKrmGltFilter006 : public CKrmGltFilter000 {
public:
    explicit CKrmGltFilter006(int offset);
    ~CKrmGltFilter006() override;
    int Kernfilterung() override;

    int offset;
};

class GRAVIMUND_API CKrmGltFilter007 : public CKrmGltFilter000 {
public:
    ~CKrmGltFilter007() override;
    int Kernfilterung() override;
};

class GRAVIMUND_API CKrmGltFilter008 : public CKrmGltFilter000 {
public:
    explicit CKrmGltFilter008(int offset);
    ~CKrmGltFilter008() override;
    int Kernfilterung() override;

    int offset;
};
