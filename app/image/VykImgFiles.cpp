#include "app/image/VykImg.h"

#include "app/image/ImgFile.h"
#include "app/util/C42Log.h"
#include "app/util/ErrorTable.h"
#include "app/util/FilePath.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

enum class FileFormat { Unknown, Bmp, Tiff, Jpeg };

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The format of an extension without its dot.
FileFormat FormatOf(const std::string& extension)
{
    const std::string upper = Upper(extension);
    if (upper == "BMP") {
        return FileFormat::Bmp;
    }
    if (upper == "TIF") {
        return FileFormat::Tiff;
    }
    if (upper == "JPG") {
        return FileFormat::Jpeg;
    }
    return FileFormat::Unknown;
}

FileFormat FormatOfPath(const std::string& path)
{
    FilePath split;
    split.SetPath(path);
    return FormatOf(split.GetExtension(0));
}

} // namespace

bool VykImg::Write(const std::string& path, int parameter)
{
    if (path.empty()) {
        return false;
    }
    // The extension is known before the file is created, so an unknown one never truncates
    // an existing file.
    const FileFormat format = FormatOfPath(path);
    bool result = false;
    if (format == FileFormat::Unknown) {
        ReportError(kErrorTextOnly | kErrorMessageBox | kErrorToDebugOutput, 6);
    } else {
        ImgFile file;
        if (!file.Open(path, ImgFile::Mode::Create)) {
            return false;
        }
        switch (format) {
        case FileFormat::Bmp:
            result = WriteBmp(file);
            break;
        case FileFormat::Tiff:
            result = WriteTiff(file, parameter);
            break;
        default:
            result = WriteJpeg(file, parameter);
            break;
        }
        file.Close();
    }
    C42Log::GetInstance().WriteStr("Write():                      image '" + path + "' written (success: " + std::to_string(result ? 1 : 0) + ")", 16);
    return result;
}

bool VykImg::Read(const std::string& path)
{
    if (path.empty()) {
        return false;
    }
    ImgFile file;
    if (!file.Open(path, ImgFile::Mode::Read)) {
        return false;
    }
    switch (FormatOfPath(path)) {
    case FileFormat::Bmp:
        return ReadBmp(file);
    case FileFormat::Tiff:
        return ReadTiff(file);
    case FileFormat::Jpeg:
        return ReadJpeg(file);
    default:
        ReportError(kErrorTextOnly | kErrorMessageBox | kErrorToDebugOutput, 6);
        return false;
    }
}
