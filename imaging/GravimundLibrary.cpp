// The shared library is made of gravimund_core as a whole; this unit only gives the target a
// source of its own, as a shared library cannot be declared without one.
