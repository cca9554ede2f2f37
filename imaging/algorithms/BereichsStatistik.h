#pragma once
// Statistics (count, mean, standard deviation, extremes with the column and row of their first
// occurrence) and intensity moments (mass and the intensity-weighted means of x, y, x², x·y,
// y²; the raw sums when the mass is not above 0) of the samples of a rectangle, of one Bayer
// colour in a rectangle, of a disc, or of the samples equal to a label; and a label's bounding
// box. Region bounds are clipped to the image. x is the column, y the row. Each returns 0 and
// writes nothing for a missing image or result.
#include "gravimund_export.h"

class CBereich;
class CBereich_Offset;
class CBildInfo;
class CBildInfo2;
class CI2Matrix;

GRAVIMUND_API int BereichsStatistik(const CBereich* region, const CI2Matrix* image, CBildInfo* out);
GRAVIMUND_API int BereichsMomente(const CBereich* region, const CI2Matrix* image, CBildInfo2* out);
// The colour of the region's Bayer offset: the first column and row moved to its parity, then
// every second column and row.
GRAVIMUND_API int BayerBereichsStatistik(const CBereich_Offset* region, const CI2Matrix* image, CBildInfo* out);
GRAVIMUND_API int BayerBereichsMomente(const CBereich_Offset* region, const CI2Matrix* image, CBildInfo2* out);
// The disc about the region's first corner through its second, as a band of rows
// y0 − h … y0 + h (h = trunc(r / √2 + 0.5)) and the caps above and below it column by column.
GRAVIMUND_API int KreisStatistik(const CBereich* circle, const CI2Matrix* image, CBildInfo* out);
GRAVIMUND_API int KreisMomente(const CBereich* circle, const CI2Matrix* image, CBildInfo2* out);
GRAVIMUND_API int LabelMomente(int label, const CI2Matrix* image, CBildInfo2* out);
// The smallest and largest column and row of the samples equal to the label; the whole image
// when there is none.
GRAVIMUND_API int LabelBereich(int label, const CI2Matrix* image, CBereich* out);
