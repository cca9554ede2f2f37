#pragma once

#include <array>
#include <string>

class VykCmdProcIF;

// What the Color page shows, as its presenter computed it.
struct ColorView {
    // Slider positions and value texts by ColorPresenter::Slider.
    std::array<int, 7> positions{0, 0, 0, 0, 0, 0, 50};
    std::array<std::string, 7> texts{"0", "0", "0", "0", "0", "0", "0.50"};
    bool toneApply = true, balanceApply = true, gammaApply = true;
    // Contrast, brightness and their reset; saturation; the balance sliders and their reset;
    // gamma and its reset.
    bool toneEnabled = true, saturationEnabled = true, balanceEnabled = true, gammaEnabled = true;
    bool temperatureEnabled = false;
    int temperatureIndex = -1;
};

// The Color page's rules without its window: the sliders' snapping around 0 (and gamma's
// around 0.50), the keyboard-step memory, what each slider hands to the command processor at
// the end of a movement, the resets and "Apply" boxes and the colour-temperature list.
class ColorPresenter {
public:
    enum Slider { kContrast, kBrightness, kSaturation, kCyanRed, kMagentaGreen, kYellowBlue, kGamma };

    explicit ColorPresenter(VykCmdProcIF* cmdProc) : cmdProc_(cmdProc) {}

    const ColorView& View() const { return view_; }

    void OnNewData();

    // Scroll notifications; each answers the position the slider is to stand on.
    int OnLineStep(Slider slider, int position);
    int OnPageStep(Slider slider, int position);
    int OnTrack(Slider slider, int position);
    void OnEndTrack(Slider slider, int position);

    void OnResetTone();      // 2025
    void OnResetBalance();   // 2026
    void OnResetGamma();     // 2027
    void OnApplyTone(bool checked);     // 2028
    void OnApplyBalance(bool checked);  // 2029
    void OnApplyGamma(bool checked);    // 2031
    void OnResetWhiteBalance();  // 2034
    void OnResetBlackBalance();  // 2035
    void OnTemperature(int index);  // 2371

private:
    void Show(Slider slider, int position);
    bool ColourTemperatureServed(bool colour);

    VykCmdProcIF* cmdProc_;
    ColorView view_;
    // One memory for the page: the position of the last keyboard or page step.
    int rememberedPosition_ = 0;
    bool keyboardStep_ = false;
};
