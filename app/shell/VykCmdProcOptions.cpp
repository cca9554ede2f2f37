// The program options in the per-user settings store, the manual paths, the optional tabs and
// the program's version.
#include "app/camera/LumxBinding.h"
#include "app/shell/OldInstallation.h"
#include "app/shell/VersionText.h"
#include "app/shell/VykCmdProc.h"

#include <QFile>
#include <QSettings>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Index of a language's manual (ENU, DEU, FRA, ITA, CHS, ESP, CHT, JPN); English for others.
std::size_t manualIndex(int languageBit)
{
    switch (languageBit) {
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    case 32:
        return 4;
    case 16:
        return 5;
    case 64:
        return 6;
    case 128:
        return 7;
    default:
        return 0;
    }
}

// The build date "dd.mm.yyyy", fixed when the program was configured.
constexpr const char* kBuildDate = VYK_BUILD_DATE;

} // namespace

std::unique_ptr<QSettings> VykCmdProc::OpenSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QString::fromStdString(registryNames_.keyName),
                                       QString::fromStdString(registryNames_.title));
}

void VykCmdProc::LoadRegistryNames()
{
    std::string product;
    std::string company;
    const bool found = FindOldInstallation(product, company) == 0;
    registryNames_ = sharedRc_ ? RegistryNames::Load([this](int id) { return sharedRc_->String(id); })
                               : RegistryNames::Builtin();
    if (found) {
        registryNames_.productFolder = product;
        registryNames_.companyFolder = company;
    }
}

void VykCmdProc::ReadRegistryOptions()
{
    const auto store = OpenSettings();
    // The program's own path cuts to its folder; the TWAIN folder, ending in '/', to its parent.
    options_.Read(*store, registryNames_, IsTwainMode() ? ManualFolder(GetTwainFolder()) : ProgramFolder() + "Doc/");
    languageText_ = options_.language;
    profileKind_ = options_.profileMode;
    logLevel_ = options_.logLevel;
    tabWord_ = options_.tabs;
    twainTabWord_ = options_.twainTabs;
}

void VykCmdProc::WriteRegistryOptions()
{
    options_.language = languageText_;
    options_.profileMode = profileKind_;
    options_.logLevel = logLevel_;
    options_.logSwitch = logFileActive_;
    const std::string& profilePath = preferences_.filePath;
    if (!profilePath.empty())
        options_.profileFile = std::filesystem::path(profilePath).filename().string();
    const auto store = OpenSettings();
    // The settings name the user's files: readable by the user only. The store keeps the
    // permissions of the file it replaces, so a new one is made private before it is written.
    const QString file = store->fileName();
    QFile(file).open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    options_.Write(*store, registryNames_);
    store->sync();
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

int VykCmdProc::ResetRegistryOptions()
{
    options_.Reset(registryNames_);
    logLevel_ = 0;
    logFileActive_ = false;
    return 0;
}

std::string VykCmdProc::GetTwainFolder()
{
    return ProgramFolder();
}

unsigned VykCmdProc::GetOptionalTabs(bool stored)
{
    if (IsTwainMode()) {
        if (stored)
            twainTabWord_ = options_.twainTabs;
        return twainTabWord_;
    }
    if (stored)
        tabWord_ = options_.tabs;
    return tabWord_;
}

void VykCmdProc::SetOptionalTabs(unsigned flags, bool store)
{
    const bool twain = IsTwainMode();
    (twain ? twainTabWord_ : tabWord_) = flags;
    if (store)
        (twain ? options_.twainTabs : options_.tabs) = flags;
}

std::string VykCmdProc::GetManualPath(int languageCode)
{
    return options_.manuals[manualIndex(languageCode == 0 ? GetLanguage(false, nullptr) : languageCode)];
}

void VykCmdProc::SetManualPath(const std::string& path)
{
    options_.manuals[manualIndex(GetLanguage(false, nullptr))] = path;
}

void VykCmdProc::SetMigrationState(int state)
{
    options_.migrationState = state;
}

int VykCmdProc::GetOldDataCount()
{
    return options_.migrationState;
}

InfoRecord VykCmdProc::GetVersionInfo(int kind)
{
    InfoRecord record;
    if (kind == 0) {
        ParseVersionText("Version " + registryNames_.versionText, record);
        ParseBuildDate(kBuildDate, record);
    } else if (kind == 1 || kind == 2) {
        // The camera access library's 148-byte version record: major, minor, year, month and
        // day as little-endian ints, then its text of at most 128 bytes (ended by a zero byte
        // when shorter; a text that fills the field has none).
        uint8_t version[148] = {};
        if (vyk::camera::lumx::LUMX_GetVersion(kind, version) == 0) {
            const auto field = [&version](int index) {
                const uint8_t* p = version + 4 * index;
                return static_cast<int>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                        static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
            };
            record.major = field(0);
            record.minor = field(1);
            record.year = field(2);
            record.month = field(3);
            record.day = field(4);
            const char* text = reinterpret_cast<const char*>(version + 20);
            record.text.assign(text, ::strnlen(text, 128));
        }
    }
    return record;
}
