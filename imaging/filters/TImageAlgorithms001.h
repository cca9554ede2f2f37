#pragma once
// One explicit step of nonlinear diffusion from plane 0 of one work image into plane 0 of
// another of the same geometry, and the flux tables of the table-driven steps. The names say
// the neighbourhood (4N four axial, 8N eight, 42N four diagonal neighbours), the lattice (a
// plane, RB the plane of one Bayer site, G the packed plane of both green sites) and the
// arithmetic (Double on the double planes; OptStep integer, OptStepLUT with a flux table, on the
// 16-bit planes). The planar steps are the site-plane steps with the limit doubled (the table
// steps take their table as it is). Integer and table results are kept to 0 .. 16383; double
// results are not clipped. A step whose output has another geometry, or whose table is too
// short for it, leaves the output alone.
#include <vector>

#include "gravimund_export.h"
#include "imaging/filters/TImage.h"

GRAVIMUND_API void ADDenoiseStep_4NDouble(TImage* input, TImage* output, double a, double b, unsigned c);
GRAVIMUND_API void ADDenoiseStep_8NDouble(TImage* input, TImage* output, double a, double b, unsigned c);
GRAVIMUND_API void ADDenoiseStep_42NDouble(TImage* input, TImage* output, double a, double b, unsigned c);
GRAVIMUND_API void ADDenoiseStep_4NOptStep(TImage* input, TImage* output, double a, double b, unsigned c);
GRAVIMUND_API void ADDenoiseStep_8NOptStep(TImage* input, TImage* output, double a, double b, unsigned c);
GRAVIMUND_API void ADDenoiseStep_42NOptStep(TImage* input, TImage* output, double a, double b, unsigned c);
GRAVIMUND_API void ADDenoiseStep_4NRBDouble(TImage* input, TImage* output, double a, double b, unsigned c);
GRAVIMUND_API void ADDenoiseStep_8NRBDouble(TImage* input, TImage* output, double a, double b, unsigned c);
GRAVIMUND_API void ADDenoiseStep_42NRBDouble(TImage* input, TImage* output, double a, double b, unsigned c);
GRAVIMUND_API void ADDenoiseStep_4NRBOptStep(TImage* input, TImage* output, double a, double b, unsigned c);
GRAVIMUND_API void ADDenoiseStep_8NRBOptStep(TImage* input, TImage* output, double a, double b, unsigned c);
GRAVIMUND_API void ADDenoiseStep_42NRBOptStep(TImage* input, TImage* output, double a, double b, unsigned c);
GRAVIMUND_API void ADDenoiseStep_8NGDouble(TImage* input, TImage* output, double a, double b, unsigned c);
GRAVIMUND_API void ADDenoiseStep_8NGOptStep(TImage* input, TImage* output, double a, double b, unsigned c);
GRAVIMUND_API void ADDenoiseStep_4NGDouble1(TImage* input, TImage* output, double a, double b);
GRAVIMUND_API void ADDenoiseStep_4NGDouble2(TImage* input, TImage* output, double a, double b);
GRAVIMUND_API void ADDenoiseStep_42NGOptStep1(TImage* input, TImage* output, double a, double b);
GRAVIMUND_API void ADDenoiseStep_42NGOptStep2(TImage* input, TImage* output, double a, double b);
GRAVIMUND_API void ADDenoiseStep_4NOptStepLUT(TImage* input, TImage* output, double unused, std::vector<int>* table, unsigned c);
GRAVIMUND_API void ADDenoiseStep_8NOptStepLUT(TImage* input, TImage* output, double unused, std::vector<int>* table, unsigned c);
GRAVIMUND_API void ADDenoiseStep_42NOptStepLUT(TImage* input, TImage* output, double unused, std::vector<int>* table, unsigned c);
GRAVIMUND_API void ADDenoiseStep_4NRBOptStepLUT(TImage* input, TImage* output, double unused, std::vector<int>* table, unsigned c);
GRAVIMUND_API void ADDenoiseStep_8NRBOptStepLUT(TImage* input, TImage* output, double unused, std::vector<int>* table, unsigned c);
GRAVIMUND_API void ADDenoiseStep_42NRBOptStepLUT(TImage* input, TImage* output, double unused, std::vector<int>* table, unsigned c);
GRAVIMUND_API void ADDenoiseStep_8NGOptStepLUT(TImage* input, TImage* output, double unused, std::vector<int>* table, unsigned c);
GRAVIMUND_API void ADDenoiseStep_42NGOptStep1LUT(TImage* input, TImage* output, double unused, std::vector<int>* table);
GRAVIMUND_API void ADDenoiseStep_42NGOptStep2LUT(TImage* input, TImage* output, double unused, std::vector<int>* table);

// Fills the flux table of the neighbourhood for step a, limit b, distance c and site scale s:
// entry k is the flux, in 16.16 fixed point, of the difference whose 16-bit two's-complement
// pattern is k; the eight-neighbour table holds the axial table, then the diagonal one. A type
// other than these three builds an axial table.
GRAVIMUND_API void InitADLUT(std::vector<int>* table, double a, double b, TNBTyp type, int c, double s);
