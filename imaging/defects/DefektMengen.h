#pragma once
// The walks behind the combinations of sortable vectors, with positions in 64 bits. The defect
// maps call them with a line length that exceeds every coordinate of both lists, so that no two
// defects share a position however large the image.
#include <cstdint>

#include "imaging/defects/DefektVektorenmS.h"

namespace gravimund::defects {

enum class Menge { Sum, Dif, Cut };

// Points positioned by minus their key (the sortable vector's own combinations).
void CombineByKey(DefektSpeicher<PunktDefektmS>& a, DefektSpeicher<PunktDefektmS>& b, Menge op);
// Points positioned at row x L + column.
void Combine(DefektSpeicher<PunktDefektmS>& a, DefektSpeicher<PunktDefektmS>& b, Menge op, std::int64_t L);
// Runs positioned at line x L + first (start) and line x L + last (end).
void Combine(DefektSpeicher<SpaltenDefektmS>& a, DefektSpeicher<SpaltenDefektmS>& b, Menge op, std::int64_t L);
void Combine(DefektSpeicher<ZeilenDefektmS>& a, DefektSpeicher<ZeilenDefektmS>& b, Menge op, std::int64_t L);
void Combine(DefektSpeicher<DoppelSpaltenDefektmS>& a, DefektSpeicher<DoppelSpaltenDefektmS>& b, Menge op,
             std::int64_t L);

}  // namespace gravimund::defects
