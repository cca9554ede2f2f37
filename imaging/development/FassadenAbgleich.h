#pragma once
// A raw-processing facade that stands in for another in part of a run (the image's edge tiles of
// a parallel demosaicing run) has to compute as that one does: it takes over the other's named
// parameter sets, each only when it differs, so that an unchanged set keeps its prepared state.
class ZaleqInterpolationsInterface;

namespace gravimund::entwicklung {

void EinstellungenUebernehmen(ZaleqInterpolationsInterface& von, ZaleqInterpolationsInterface& nach);

}  // namespace gravimund::entwicklung
