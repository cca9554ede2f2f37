#pragma once

#include "app/shell/VykFrameUiIF.h"

#include <string>
#include <vector>

// The frame's windows as a script: what the decisions ask of them is recorded in order, the
// dialogs answer what the test set.
class ScriptedFrameUi : public VykFrameUiIF {
public:
    void CreateCaptureDialog() override
    {
        captureDialog = true;
        calls.push_back("CreateCaptureDialog");
    }
    bool HasCaptureDialog() const override { return captureDialog; }
    void DestroyCaptureDialog() override
    {
        captureDialog = false;
        calls.push_back("DestroyCaptureDialog");
    }
    void SetCaptureDialogTitle(const std::string& text) override { calls.push_back("title:" + text); }
    void SetCaptureDialogText(int control, const std::string& text) override
    {
        calls.push_back(std::to_string(control) + ":" + text);
    }
    void ShowCaptureDialogItem(int control, bool show) override
    {
        calls.push_back((show ? "show:" : "hide:") + std::to_string(control));
    }
    intptr_t SendToCaptureDialog(unsigned msg, intptr_t, intptr_t) override
    {
        calls.push_back("send:" + std::to_string(msg));
        return 0;
    }
    void DestroyTimeLapseDialog() override { calls.push_back("DestroyTimeLapseDialog"); }
    void StartTimer(int id, int periodMs) override
    {
        calls.push_back("StartTimer(" + std::to_string(id) + "," + std::to_string(periodMs) + ")");
    }
    void KillTimer(int id) override { calls.push_back("KillTimer(" + std::to_string(id) + ")"); }
    void UpdateLiveButton() override { calls.push_back("UpdateLiveButton"); }
    void SetControlColumn(int width, int minimum) override
    {
        calls.push_back("column(" + std::to_string(width) + "," + std::to_string(minimum) + ")");
    }
    void SetStatusInfoText(const std::string& text) override { infoText = text; }
    void SetStatusFpsText(int value) override { calls.push_back("fps(" + std::to_string(value) + ")"); }
    void RefreshControlView() override { calls.push_back("RefreshControlView"); }
    void RecalcImageView() override { calls.push_back("RecalcImageView"); }
    void UpdateNaviState() override {}
    bool IsGalleryShown() const override { return galleryShown; }
    void ShowGallery() override { calls.push_back("ShowGallery"); }
    bool IsGalleryRenaming() const override { return renaming; }
    void EndGalleryRename() override {}
    int RunCaptureDoneDialog(const std::string& fileName, int preset) override
    {
        calls.push_back("CaptureDone:" + fileName + ":" + std::to_string(preset));
        return captureDoneAnswer;
    }
    std::string RunFileDialog(bool open, const std::string& initialName, const std::string& defaultExtension,
                              const std::string& filter) override
    {
        calls.push_back(std::string(open ? "open:" : "save:") + initialName + "|" + defaultExtension + "|" + filter);
        return fileDialogAnswer;
    }
    bool RunInternalSettings(InternalSettingsValues& values) override
    {
        shownSettings = values;
        if (settingsAnswer)
            values = editedSettings;
        return settingsAnswer;
    }
    void RunHelpBox() override { calls.push_back("RunHelpBox"); }

    std::vector<std::string> calls;
    bool captureDialog = false;
    std::string infoText;
    bool galleryShown = false;
    bool renaming = false;
    int captureDoneAnswer = 0;
    std::string fileDialogAnswer;
    bool settingsAnswer = false;
    InternalSettingsValues shownSettings;
    InternalSettingsValues editedSettings;
};
