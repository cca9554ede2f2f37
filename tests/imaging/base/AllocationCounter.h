#pragma once
// The number of allocations made through operator new so far in this program (the program that
// links AllocationCounter.cpp replaces the global operator new and delete).
long Allocations();
