#include "app/pages/FluorSessionFile.h"

#include "app/util/C42Log.h"
#include "app/util/CStdioFileEx.h"
#include "app/util/Unicode.h"
#include "app/util/UserPrompt.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <string_view>

namespace {

constexpr std::string_view kMagic = "Brevantoskilund KelvoraStrandu-Vimel Merge-Session-Info V";
constexpr std::string_view kOldMagic = "Q.E.M. KelvoraStrandu-Vimel Merge-Session-Info V";
constexpr std::size_t kMaxField = 255;

// ---- writing ----

template <class T> void AppendChars(std::string& out, T value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendHex(std::string& out, std::uint32_t value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
    out.append(buffer, result.ptr);
}

// "%8.2lf" without the process locale.
void AppendExposure(std::string& out, double value)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    const std::size_t length = static_cast<std::size_t>(result.ptr - buffer);
    if (length < 8)
        out.append(8 - length, ' ');
    out.append(buffer, length);
}

// "%g" without the process locale.
void AppendGeneral(std::string& out, double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    out.append(buffer, result.ptr);
}

void AppendQuoted(std::string& out, const std::string& text)
{
    out += '"';
    out += text;
    out += '"';
}

// ---- reading ----

// A cursor over one line with the conversions the session lines use, each skipping the blanks
// before it as the C scanner does. A quoted field runs to the next double quote.
class LineScan {
public:
    explicit LineScan(std::string_view line) : line_(line) {}

    bool AtEnd() const { return pos_ >= line_.size(); }
    void SkipBlanks()
    {
        while (pos_ < line_.size() && IsBlank(line_[pos_]))
            ++pos_;
    }
    // A literal text in which each blank stands for any run of blanks.
    bool Literal(std::string_view text)
    {
        for (char c : text) {
            if (IsBlank(c)) {
                SkipBlanks();
            } else if (pos_ < line_.size() && line_[pos_] == c) {
                ++pos_;
            } else {
                return false;
            }
        }
        return true;
    }
    // The text after an opening double quote up to the closing one (consumed). Names written by
    // programs that scanned blank-free words are read the same way.
    bool QuotedRest(std::string& out)
    {
        const std::size_t end = line_.find('"', pos_);
        if (end == std::string_view::npos || end - pos_ > kMaxField)
            return false;
        out.assign(line_.substr(pos_, end - pos_));
        pos_ = end + 1;
        return true;
    }
    bool Quoted(std::string& out)
    {
        SkipBlanks();
        return Literal("\"") && QuotedRest(out);
    }
    // A blank-free word.
    bool Word(std::string& out)
    {
        SkipBlanks();
        const std::size_t start = pos_;
        while (pos_ < line_.size() && !IsBlank(line_[pos_]) && pos_ - start < kMaxField)
            ++pos_;
        if (pos_ == start)
            return false;
        out.assign(line_.substr(start, pos_ - start));
        return true;
    }
    // The text up to the next double quote, at least one character (the caption field).
    bool UpToQuote(std::string& out)
    {
        const std::size_t end = std::min(line_.find('"', pos_), line_.size());
        if (end == pos_)
            return false;
        out.assign(line_.substr(pos_, std::min(end - pos_, kMaxField)));
        pos_ = end;
        return true;
    }
    bool Int(int& value) { return Integer(value, 10); }
    bool Unsigned(unsigned& value)
    {
        long long wide = 0;
        if (!Integer(wide, 10))
            return false;
        value = static_cast<unsigned>(wide);
        return true;
    }
    bool Hex(std::uint32_t& value)
    {
        SkipBlanks();
        if (line_.substr(pos_, 2) == "0x" || line_.substr(pos_, 2) == "0X")
            pos_ += 2;
        long long wide = 0;
        if (!Integer(wide, 16))
            return false;
        value = static_cast<std::uint32_t>(wide);
        return true;
    }
    bool Double(double& value)
    {
        SkipBlanks();
        std::size_t start = pos_;
        if (start < line_.size() && line_[start] == '+')
            ++start;
        const char* first = line_.data() + start;
        const auto result = std::from_chars(first, line_.data() + line_.size(), value);
        if (result.ec == std::errc::invalid_argument)
            return false;
        if (result.ec == std::errc::result_out_of_range)
            value = 0.0;
        pos_ = static_cast<std::size_t>(result.ptr - line_.data());
        return true;
    }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

    template <class T> bool Integer(T& value, int base)
    {
        SkipBlanks();
        bool negative = false;
        if (pos_ < line_.size() && (line_[pos_] == '-' || line_[pos_] == '+')) {
            negative = line_[pos_] == '-';
            ++pos_;
        }
        long long magnitude = 0;
        const char* first = line_.data() + pos_;
        const auto result = std::from_chars(first, line_.data() + line_.size(), magnitude, base);
        if (result.ec == std::errc::invalid_argument)
            return false;
        if (result.ec == std::errc::result_out_of_range)
            magnitude = std::numeric_limits<long long>::max();
        pos_ = static_cast<std::size_t>(result.ptr - line_.data());
        if constexpr (std::is_same_v<T, int>) {
            const long long limited = std::clamp<long long>(magnitude, 0, std::numeric_limits<int>::max());
            value = static_cast<int>(negative ? -limited : limited);
        } else {
            value = negative ? -magnitude : magnitude;
        }
        return true;
    }

    std::string_view line_;
    std::size_t pos_ = 0;
};

// The number after a magic text, when the line is that magic.
bool ScanVersion(const std::string& line, std::string_view magic, double& version)
{
    LineScan scan(line);
    return scan.Literal(magic) && scan.Double(version);
}

bool ReadInt(const std::string& line, int& value)
{
    LineScan scan(line);
    return scan.Int(value);
}

void LogError(const std::string& text)
{
    C42Log::GetInstance().Write(text, LOG_ERROR, C42Log::kAllDetailBits);
}

// A name that the file hands us is opened in the project folder only.
bool IsPlainFileName(const std::string& name)
{
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}

int RoundedEmission(double emission)
{
    const double limited = std::clamp(emission, -1.0e9, 1.0e9);
    return static_cast<int>(std::floor(limited + 0.5));
}

struct ChannelLine {
    std::string dye;
    double emission = 0;
    std::uint32_t colour = 0;
    int use = 0;
    FluorSessionImage image;
    double exposure = 0;
};

// The fields of one channel line by the version's form; -1 when a number is not finite.
int ScanChannelLine(const std::string& line, double version, ChannelLine& out)
{
    LineScan scan(line);
    int fields = 0;
    if (!scan.Quoted(out.dye))
        return fields;
    ++fields;
    if (!scan.Double(out.emission))
        return fields;
    if (!std::isfinite(out.emission))
        return -1;
    ++fields;
    if (!scan.Hex(out.colour))
        return fields;
    ++fields;
    if (!scan.Int(out.use))
        return fields;
    ++fields;
    if (!scan.Quoted(out.image.fileName))
        return fields;
    ++fields;
    if (version < 0.35)
        return fields;
    if (!scan.Int(out.image.shiftX))
        return fields;
    ++fields;
    if (!scan.Int(out.image.shiftY))
        return fields;
    ++fields;
    if (version < 0.95)
        return fields;
    if (version < 1.1) {
        unsigned exposure = 0;
        if (!scan.Unsigned(exposure))
            return fields;
        out.exposure = exposure;
    } else if (!scan.Double(out.exposure)) {
        return fields;
    }
    ++fields;
    scan.SkipBlanks();
    if (scan.Literal("\"") && scan.UpToQuote(out.image.caption))
        ++fields;
    return fields;
}

int ExpectedChannelFields(double version)
{
    if (version < 0.35)
        return 5;
    return version < 0.95 ? 7 : 8;
}

struct SavedLine {
    int id = 0;
    std::string fileName;
    int items = 0;
    double values[15] = {};
};

int ScanSavedLine(const std::string& line, int valueCount, SavedLine& out)
{
    LineScan scan(line);
    int fields = 0;
    if (!scan.Int(out.id))
        return fields;
    ++fields;
    scan.SkipBlanks();
    if (scan.AtEnd())
        return fields;
    // The opening quote; files written without one hold a blank-free word with its last
    // character to drop.
    if (scan.Literal("\"")) {
        if (!scan.QuotedRest(out.fileName))
            return fields;
    } else {
        // The skipped character is the word's first, the name's closing character its last.
        std::string word;
        if (!scan.Word(word))
            return fields;
        out.fileName = word.size() > 2 ? word.substr(1, word.size() - 2) : std::string();
    }
    if (out.fileName.empty())
        return fields;
    ++fields;
    if (!scan.Int(out.items))
        return fields;
    ++fields;
    for (int i = 0; i < valueCount && scan.Double(out.values[i]); ++i)
        ++fields;
    return fields;
}

class SessionReader {
public:
    SessionReader(const std::string& folder, FluorProject& project, FluorSessionSink& sink)
        : folder_(folder), project_(project), sink_(sink)
    {
    }

    bool Read(CStdioFileEx& file)
    {
        std::string line;
        file.ReadString(line);
        if (!ScanVersion(line, kMagic, version_) && !ScanVersion(line, kOldMagic, version_))
            return Fail("ungültiger Magic-String der info.flp-Datei!");
        if (version_ > 0.15) {
            line.clear();
            file.ReadString(line);
            project_.projectName = line;
        }
        int count = 0;
        line.clear();
        if (!file.ReadString(line) || !ReadInt(line, count) || count != FluorProject::kChannels)
            return Fail("Ungültige Anzahl der Filter in info.flp-Datei!");
        std::array<FluorSessionImage, FluorProject::kChannels> images;
        int used = 0;
        for (int j = 0; j < FluorProject::kChannels; ++j) {
            if (!ReadChannel(file, j, images[j]))
                return false;
            used += project_.channels[j].m_bUse ? 1 : 0;
        }
        if (version_ >= 0.95 && !ReadRgbLine(file))
            return false;
        if (sink_.AddChannelImages(folder_, images) != used - 1)
            return Fail("Unerwartete PicID des letzten, in die Bilder-Gallerie eingetragenen, gecapturten Bildes.");
        line.clear();
        file.ReadString(line);
        int records = 0;
        if (!ReadInt(line, records))
            return Fail("Konnte die Anzahl der Merge-Datensätze nicht aus info.flp-Datei lesen!");
        int id = used - 1;
        for (int r = 0; r < records; ++r) {
            if (!ReadSaved(file, ++id))
                return false;
        }
        project_.runningNumber = std::max(records, 0);
        if (version_ > 0.25) {
            line.clear();
            file.ReadString(line);
            int running = 0;
            ReadInt(line, running);
            project_.runningNumber = running;
        }
        project_.folder = folder_;
        return true;
    }

private:
    bool Fail(const std::string& text)
    {
        LogError(text);
        return false;
    }

    bool ReadChannel(CStdioFileEx& file, int j, FluorSessionImage& image)
    {
        std::string line;
        file.ReadString(line);
        ChannelLine fields;
        const int count = ScanChannelLine(line, version_, fields);
        const int expected = ExpectedChannelFields(version_);
        if (version_ < 0.95 ? count != expected : count < expected) {
            char text[160];
            std::snprintf(text, sizeof text,
                "Ungültige Anzahl der Einträge eines Filterdatensatzes in der info.flp-Datei! (zero-based FilterNr=%d)", j);
            return Fail(text);
        }
        if (version_ < 0.95)
            fields.image.caption = fields.dye;
        FluorChannel& channel = project_.channels[j];
        channel.m_strDye = fields.dye;
        channel.ApplyLoadedWavelength(RoundedEmission(fields.emission));
        channel.m_bUse = fields.use != 0;
        if (version_ >= 0.95)
            channel.m_dExposure = fields.exposure;
        image = fields.image;
        if (!channel.m_bUse)
            return true;
        if (!IsPlainFileName(image.fileName))
            return Fail("Ungültiger Dateiname eines Filterdatensatzes der info.flp-Datei (außerhalb des Projektordners): " + image.fileName);
        return sink_.LoadChannelImage(j, folder_ + image.fileName);
    }

    bool ReadRgbLine(CStdioFileEx& file)
    {
        std::string line;
        file.ReadString(line);
        LineScan scan(line);
        int index = 0;
        int reference = 0;
        if (!scan.Int(index) || !scan.Int(reference))
            return false;
        std::string path;
        scan.SkipBlanks();
        if (scan.Literal("\""))
            scan.UpToQuote(path);
        project_.rgbIndex = index >= 0 && index < FluorProject::kChannels ? index : -1;
        project_.useReference = reference != 0;
        project_.referencePath = path;
        return true;
    }

    bool ReadSaved(CStdioFileEx& file, int expectedId)
    {
        std::string line;
        file.ReadString(line);
        const bool oldItems = version_ < 0.35;
        const int perItem = oldItems ? 2 : 3;
        SavedLine fields;
        const int count = ScanSavedLine(line, oldItems ? 10 : 15, fields);
        if (count >= 1 && fields.id != expectedId)
            return Fail("PicID eines Merge-Datensatzes einer info.flp-Datei stimmt nicht!");
        if (count < 3 || count != perItem * fields.items + 3)
            return Fail("Anzahl der Items eines Merge-Datensatzes in einer info.flp-Datei stimmt nicht!");
        if (!IsPlainFileName(fields.fileName))
            return Fail("Ungültiger Dateiname eines Merge-Datensatzes der info.flp-Datei (außerhalb des Projektordners): " + fields.fileName);
        FluorMergeRecord merge;
        merge.count = fields.items;
        for (int i = 0; i < fields.items; ++i) {
            merge.values[0][i] = fields.values[perItem * i];
            merge.values[1][i] = fields.values[perItem * i + 1];
            merge.values[2][i] = oldItems ? 128.0 : fields.values[perItem * i + 2];
        }
        const std::size_t dot = fields.fileName.rfind('.');
        const std::string title = dot == std::string::npos ? fields.fileName : fields.fileName.substr(0, dot);
        if (sink_.AddImageFile(merge, folder_ + fields.fileName, title) != expectedId)
            return Fail("Beim Eintragen eines Bildes (welches aus einem Merge-Datensatz einer info.flp-Datei stammt) in die "
                        "Bilder-Gallerie, wurde ein unerwarteter PicID-Wert vergeben!");
        return true;
    }

    std::string folder_;
    FluorProject& project_;
    FluorSessionSink& sink_;
    double version_ = 0;
};

} // namespace

std::string FluorSessionText(const FluorProject& project, const FluorSessionContent& content)
{
    std::string out(kMagic);
    out += "1.1\n";
    out += project.projectName;
    out += "\n5\n";
    for (int j = 0; j < FluorProject::kChannels; ++j) {
        const FluorChannel& channel = project.channels[j];
        const FluorSessionImage& image = content.images[j];
        AppendQuoted(out, channel.m_strDye);
        out += '\t';
        AppendChars(out, static_cast<std::uint32_t>(channel.m_nWavelength));
        out += '\t';
        AppendHex(out, channel.m_crColor);
        out += channel.m_bUse ? "\t1\t" : "\t0\t";
        if (channel.m_bUse) {
            AppendQuoted(out, image.fileName);
            out += '\t';
            AppendChars(out, image.shiftX);
            out += '\t';
            AppendChars(out, image.shiftY);
        } else {
            out += "\"\"\t0\t0";
        }
        out += '\t';
        AppendExposure(out, channel.m_dExposure);
        out += '\t';
        AppendQuoted(out, channel.m_bUse && !image.caption.empty() ? image.caption : channel.m_strDye);
        out += '\n';
    }
    AppendChars(out, project.rgbIndex);
    out += '\t';
    AppendChars(out, project.useReference ? 1 : 0);
    out += '\t';
    AppendQuoted(out, project.referencePath);
    out += '\n';
    if (content.afterCapture) {
        out += "0\n0\n";
        return out;
    }
    AppendChars(out, content.saved.size());
    out += '\n';
    int used = 0;
    for (const FluorChannel& channel : project.channels)
        used += channel.m_bUse ? 1 : 0;
    int id = used;
    for (const FluorSavedImage& saved : content.saved) {
        AppendChars(out, id++);
        out += '\t';
        AppendQuoted(out, saved.fileName);
        out += '\t';
        const int items = std::clamp(saved.merge.count, 0, FluorMergeRecord::kMaxChannels);
        AppendChars(out, items);
        out += '\t';
        for (int i = 0; i < items; ++i) {
            for (int k = 0; k < 3; ++k) {
                AppendGeneral(out, saved.merge.values[k][i]);
                out += '\t';
            }
        }
        out += '\n';
    }
    AppendChars(out, project.runningNumber);
    out += '\n';
    return out;
}

bool WriteFluorSessionFile(const std::string& path, const FluorProject& project, const FluorSessionContent& content)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : Utf8ToUtf16(FluorSessionText(project, content))) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    const std::string temporary = path + "~";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int error = file ? 0 : errno;
    if (file) {
        written = std::fflush(file) == 0 && written;
        error = written ? 0 : errno;
        written = std::fclose(file) == 0 && written;
    }
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    if (!error)
        error = errno;
    std::remove(temporary.c_str());
    ShowPrompt({path + "\n" + std::strerror(error), PromptButtons::Ok, PromptIcon::Error});
    return false;
}

bool ReadFluorSessionFile(const std::string& folder, const std::string& name, FluorProject& project, FluorSessionSink& sink)
{
    try {
        CStdioFileEx file;
        int error = 0;
        if (!file.Open(folder + name, CStdioFileEx::modeRead | CStdioFileEx::typeText, &error)) {
            ShowPrompt({folder + name + "\n" + std::strerror(error), PromptButtons::Ok, PromptIcon::Error});
            return false;
        }
        SessionReader reader(folder, project, sink);
        return reader.Read(file);
    } catch (const std::exception& failure) {
        ShowPrompt({failure.what(), PromptButtons::Ok, PromptIcon::Error});
        return false;
    } catch (...) {
        LogError("Während des Ladens einer info.flp-Datei wurde eine unbekannte Exception ausgelöst!");
        return false;
    }
}
