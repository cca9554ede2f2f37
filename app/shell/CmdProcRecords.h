#pragma once

#include <cstdint>
#include <string>

// Small records that the command processor's interface hands out.

// A program or library version: kind 0 the program, 1 and 2 the camera access library's.
struct InfoRecord {
    int major = 0;
    int minor = 0;
    int third = 0;
    int fourth = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    std::string text = "<unknown>";
};

class FormManager;

// How the next saved image merges the measurement overlay; the measurement page fills it.
struct MergeState {
    bool m_bMergeRequested = false; // the next SaveImage merges the visible overlay
    bool m_bMerged = false;         // merged (or handled) for the image being saved: no side file
    bool m_bMergeOption = false;    // passed to the overlay renderer
    std::string m_strMergeName;
    FormManager* m_pFormManager = nullptr; // the overlay to merge; none draws nothing
};

// A font as the stamps and the control panel describe it: the fields of the 92-byte font
// record, in its order.
struct VykLogFont {
    std::string faceName = "Arial";
    int height = 12;
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 400;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;

    bool operator==(const VykLogFont&) const = default;
};
