#include "app/shell/ProgramOptions.h"

#include <QSettings>

namespace {

constexpr unsigned kFocusStackTab = 0x10;

QString key(const std::string& section, const std::string& name)
{
    return QString::fromStdString(section + "/" + name);
}

std::string readText(QSettings& store, const std::string& section, const std::string& name, const std::string& fallback)
{
    return store.value(key(section, name), QString::fromStdString(fallback)).toString().toStdString();
}

int readInt(QSettings& store, const std::string& section, const std::string& name, int fallback)
{
    bool ok = false;
    const int value = store.value(key(section, name), fallback).toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

void ProgramOptions::Read(QSettings& store, const RegistryNames& names, const std::string& docFolder)
{
    const std::string& options = names.optionSection;
    language = readText(store, options, names.language, names.defaultLanguage);
    profileMode = readInt(store, options, names.profileMode, 0);
    logLevel = readInt(store, options, names.logLevel, 0);
    logSwitch = readInt(store, options, names.logSwitch, 0) == 1;
    tabs = static_cast<unsigned>(readInt(store, options, names.tabs, 63));
    twainTabs = static_cast<unsigned>(readInt(store, options, names.twainTabs, 0)) & ~kFocusStackTab;
    migrationState = readInt(store, options, names.migrationState, -1);

    const std::string& profile = names.profileSection;
    profileFile = readText(store, profile, names.profileFile, names.defaultProfileFile);
    // The unnamed value of a section: QSettings keeps it under the key "Default".
    dataFolder = readText(store, profile, "Default", {});
    textOption = readText(store, profile, names.textOption, {});
    for (std::size_t i = 0; i < manuals.size(); ++i) {
        manuals[i] = readText(store, profile, names.manualValues[i], {});
        if (manuals[i].empty())
            manuals[i] = docFolder + names.manualDefaults[i];
    }
}

void ProgramOptions::Write(QSettings& store, const RegistryNames& names) const
{
    const std::string& options = names.optionSection;
    store.setValue(key(options, names.language), QString::fromStdString(language));
    store.setValue(key(options, names.profileMode), profileMode);
    store.setValue(key(options, names.logLevel), logLevel);
    store.setValue(key(options, names.logSwitch), logSwitch ? 1 : 0);
    store.setValue(key(options, names.tabs), tabs);
    store.setValue(key(options, names.twainTabs), twainTabs);
    store.setValue(key(options, names.migrationState), migrationState);
    const std::string& profile = names.profileSection;
    store.setValue(key(profile, names.profileFile), QString::fromStdString(profileFile));
    store.setValue(key(profile, names.textOption), QString::fromStdString(textOption));
    for (std::size_t i = 0; i < manuals.size(); ++i)
        store.setValue(key(profile, names.manualValues[i]), QString::fromStdString(manuals[i]));
    store.sync();
}

void ProgramOptions::Reset(const RegistryNames& names)
{
    profileFile = names.defaultProfileFile;
    logLevel = 0;
    logSwitch = false;
    tabs = 63;
    twainTabs = 0;
}

std::string SettingsFileFor(const std::string& organisation, const std::string& application)
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(organisation),
                     QString::fromStdString(application))
        .fileName()
        .toStdString();
}

std::string ManualFolder(const std::string& modulePath)
{
    auto cut = [](const std::string& text, std::size_t end) {
        const std::size_t back = text.find_last_of('\\', end);
        return back != std::string::npos ? back : text.find_last_of('/', end);
    };
    std::string folder = modulePath;
    std::size_t at = cut(folder, std::string::npos);
    if (at != std::string::npos && at + 1 == folder.size() && at > 0)
        at = cut(folder, at - 1);
    if (at != std::string::npos && at >= 1)
        folder.resize(at + 1);
    return folder + "Doc/";
}
