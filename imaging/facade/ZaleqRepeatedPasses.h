#pragma once
// The repetition of a search-and-correct pass: one pass always, more while the last pass found
// more defects than the limit and fewer passes than the pass limit have run.
namespace gravimund {

// pass() runs one pass and returns the defects it found. Returns the number of passes run.
template <class Pass>
int RepeatPasses(int limit, int passLimit, Pass&& pass)
{
    int passes = 0;
    int found = 0;
    do {
        found = pass();
        ++passes;
    } while (found > limit && passes < passLimit);
    return passes;
}

}  // namespace gravimund
