#pragma once

#include "app/shell/RcModule.h"
#include "app/util/UserPrompt.h"
#include "platform/loader/SharedLibrary.h"
#include "tests/app/shell/CmdProcFixture.h"

#include <QSettings>

#include <filesystem>
#include <string>
#include <vector>

// The command processor with resource libraries copied into its program folder, the settings
// store in the temporary folder and every message box recorded.
class ShellResourceFixture : public CmdProcFixture {
protected:
    void SetUp() override
    {
        CmdProcFixture::SetUp();
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            return answer;
        });
    }
    void TearDown() override
    {
        SetPromptHandler({});
        SetCurrentRcModule(nullptr);
        CmdProcFixture::TearDown();
    }

    // A library built beside the test program ("libvykrc-share.so").
    void install(const std::string& file)
    {
        std::filesystem::copy_file(vyk::platform::programFolder() / file, temp / "program" / file);
    }
    // A fixture language library ("deu_2099").
    void installFixture(const std::string& fixture)
    {
        const std::string code = fixture.substr(0, fixture.find('_'));
        const std::string file = "libvykrc-" + code + ".so";
        std::filesystem::copy_file(std::filesystem::path(VYK_RC_FIXTURES) / fixture / file, temp / "program" / file);
    }
    // Writes a value into the program's settings store, as an earlier run would have.
    void storeOption(const char* key, const QVariant& value)
    {
        QSettings(QSettings::IniFormat, QSettings::UserScope, "Veltrona", "Kelvora Quorvantix").setValue(key, value);
    }
    bool enable()
    {
        void* shared = nullptr;
        void* language = nullptr;
        return cmdProc->EnableResources(&shared, &language, 0);
    }

    std::vector<std::string> prompts;
    int answer = kPromptOk;
};
