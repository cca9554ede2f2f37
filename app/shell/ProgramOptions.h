#pragma once

#include "app/shell/RegistryNames.h"

#include <array>
#include <string>

class QSettings;

// The program options kept in the per-user settings store (the registry's place): section
// 242 holds the numbers and the language, section 240 the profile file, the text option and
// the manual paths. Manuals are in the order of RegistryNames.
struct ProgramOptions {
    std::string language;
    int profileMode = 0;
    int logLevel = 0;
    bool logSwitch = false;
    unsigned tabs = 63;
    unsigned twainTabs = 0;
    int migrationState = -1;
    std::string profileFile;
    std::string dataFolder; // the section's unnamed value; read only
    std::string textOption;
    std::array<std::string, 8> manuals;

    // Reads every option; absent values take their defaults, the TWAIN tab word loses its
    // focus-stacking bit, and an empty manual path becomes docFolder + its default name.
    void Read(QSettings& store, const RegistryNames& names, const std::string& docFolder);
    // Writes every option but the data folder text.
    void Write(QSettings& store, const RegistryNames& names) const;
    // Back to the defaults, except the profile mode and the migration state.
    void Reset(const RegistryNames& names);
};

// The settings store of the program: INI format in the user's configuration folder, named by
// the maker (string 230) and the application title.
std::string SettingsFileFor(const std::string& organisation, const std::string& application);

// "<program folder>Doc/": the folder of `modulePath` cut as the manual defaults want it.
std::string ManualFolder(const std::string& modulePath);
