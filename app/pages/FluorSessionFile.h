#pragma once

#include "app/image/FluorMergeRecord.h"
#include "app/pages/FluorProject.h"

#include <array>
#include <string>
#include <vector>

// The session file "info.flp" of a fluorescence project: UTF-16LE with byte order mark, one
// line feed per line, tab-separated fields, strings in double quotes.

// One channel's image in the project as a channel line names it.
struct FluorSessionImage {
    // Without folder; empty for a channel not in use.
    std::string fileName;
    int shiftX = 0;
    int shiftY = 0;
    std::string caption;
};

// An image saved into the project, with the merge settings it was made with (count 0: none).
struct FluorSavedImage {
    std::string fileName;
    FluorMergeRecord merge;
};

// What the writer puts beside the page's channel records.
struct FluorSessionContent {
    std::array<FluorSessionImage, FluorProject::kChannels> images;
    // Right after a capture: no saved images and running number 0 ("0\n0\n").
    bool afterCapture = true;
    std::vector<FluorSavedImage> saved;
};

// The file's text as the writer produces it (program text, '\n' line ends).
std::string FluorSessionText(const FluorProject& project, const FluorSessionContent& content);

// Writes the text beside `path` as "<path>~" and renames it over `path`, so an interrupted write
// never leaves a half-written session. False when the file cannot be written; the user has
// been told.
bool WriteFluorSessionFile(const std::string& path, const FluorProject& project, const FluorSessionContent& content);

// What the reader hands on while it reads: the channel images and the gallery entries.
class FluorSessionSink {
public:
    virtual ~FluorSessionSink() = default;
    // Reads the image of a used channel (and keeps its display bitmap); false ends the read.
    virtual bool LoadChannelImage(int channel, const std::string& path) = 0;
    // The channels are read: shows them and puts the used channels' images into the gallery;
    // the index of the last entry added, -1 on failure.
    virtual int AddChannelImages(const std::string& folder, const std::array<FluorSessionImage, FluorProject::kChannels>& images) = 0;
    // Adds a saved image to the gallery; its entry index, -1 when it cannot be read.
    virtual int AddImageFile(const FluorMergeRecord& merge, const std::string& path, const std::string& title) = 0;
};

// Reads folder + name (folder ends with '/') into the project's channel records, RGB settings,
// project name and running number, and hands the images on to the sink. Every version the
// program has written is accepted (UTF-16 with byte order mark, or 8-bit text in the code
// page). A failure is logged at LOG_ERROR and leaves the project partly overwritten. File names
// that would reach outside the folder fail the read before anything is opened.
bool ReadFluorSessionFile(const std::string& folder, const std::string& name, FluorProject& project, FluorSessionSink& sink);
