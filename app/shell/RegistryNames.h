#pragma once

#include <array>
#include <functional>
#include <string>

// The names and default texts of the program options, strings of the shared resource library
// loaded once at start-up. Manuals are in the order ENU, DEU, FRA, ITA, CHS, ESP, CHT, JPN.
struct RegistryNames {
    std::string keyName;        // 230: the maker, the settings' organisation and folder name
    std::string versionText;    // 229
    std::string rcVersion;      // 70
    std::string title;          // 0xE000: the application title
    std::string productFolder;  // 1270 (an older installation's product folder replaces it)
    std::string companyFolder;  // only set when an older installation was found
    std::string profileSection; // 240
    std::string optionSection;  // 242
    std::string logFileName;    // 908
    // The five further texts 12001, 12003-12006 (12003 the product family and 12004 the
    // manufacturer of the TWAIN source identity) and the further texts 1258, 244, 1262; their
    // readers take them from here.
    std::array<std::string, 5> furtherTexts;
    std::array<std::string, 3> moreTexts;
    std::string language, profileMode, logLevel, logSwitch, tabs, twainTabs, migrationState;
    std::string profileFile, textOption;
    std::string defaultLanguage, defaultProfileFile;
    std::array<std::string, 8> manualValues;
    std::array<std::string, 8> manualDefaults;

    // The names from a string lookup (the shared library's strings).
    static RegistryNames Load(const std::function<std::string(int)>& text);
    // The names of the program's own copy of the shared table, in use until the shared
    // library is loaded.
    static RegistryNames Builtin();
};
