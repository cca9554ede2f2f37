#pragma once

#include <string>

// An installation of an earlier program version, found by its settings file.
struct OldInstallation {
    std::string product;
    std::string company;
};

// The first earlier version whose settings file exists, in the order of the versions' age
// (newest first); 0 with the pair found, -1 with both texts emptied when none exists. A
// product and company both handed in are returned as they are with 0.
int FindOldInstallation(std::string& product, std::string& company);
