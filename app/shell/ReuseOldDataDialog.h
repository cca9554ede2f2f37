#pragma once

#include <functional>
#include <string>

// The answer of the "Reuse old version data" dialog: the copy word (-1 decide later, -2 check
// manually, 0 ignore, else the kinds to copy) and the remove word (15 when "Remove" was
// chosen, else 0).
struct ReuseOldDataAnswer {
    bool cancelled = true;
    int copy = -1;
    int remove = 0;
};

// The main frame installs the dialog; without one the offer counts as cancelled.
using ReuseOldDataDialog = std::function<ReuseOldDataAnswer(int mask, const std::string& oldProduct)>;

void SetReuseOldDataDialog(ReuseOldDataDialog dialog);
ReuseOldDataAnswer ShowReuseOldDataDialog(int mask, const std::string& oldProduct);
