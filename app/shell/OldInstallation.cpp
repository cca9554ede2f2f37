#include "app/shell/OldInstallation.h"

#include "app/shell/ProgramOptions.h"

#include <filesystem>

namespace {

struct Version {
    const char* company;
    const char* product;
};

constexpr Version kVersions[] = {
    {"Veltrona", "Kelvora Quorvantix 2.10.0.0"}, {"Veltrona", "Kelvora Quorvantix 2.9.0.1"},
    {"Veltrona", "Kelvora Quorvantix 2.9.0.0"},  {"Veltrona_QEM", "Kelvora Quorvantix 2.8.8"},
    {"Veltrona_QEM", "Kelvora Quorvantix 2.8"},  {"Veltrona_QEM", "Kelvora Quorvantix 2.7.7"},
    {"Veltrona_QEM", "Kelvora Quorvantix 2.7"},  {"Veltrona_QEM", "Kelvora Quorvantix 2.6"},
};

} // namespace

int FindOldInstallation(std::string& product, std::string& company)
{
    if (!product.empty() && !company.empty())
        return 0;
    for (const Version& version : kVersions) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(SettingsFileFor(version.company, version.product), ec)) {
            product = version.product;
            company = version.company;
            return 0;
        }
    }
    product.clear();
    company.clear();
    return -1;
}
