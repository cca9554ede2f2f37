// The word-buffer form of the parameter-record list: 32-bit words in this machine's order with a
// 64-word header, readable when written in the other byte order.
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/base/EndianConvertierung.h"
#include "imaging/base/ProzessPrmListe2.h"

namespace {

constexpr int kVersionWord = 0;
constexpr int kMinorWord = 1;
constexpr int kTimeWord = 2;
constexpr int kCountWord = 64;
constexpr int kNameWords = ProzessPrm::kNameSize / 4;
// Record number, name, and the three count words.
constexpr int64_t kRecordFixedWords = 1 + kNameWords + 3;

// Size of one record in words, each double counting as two. The fixed part is 64-bit, so the whole
// sum is formed in 64 bits. With 2 keys, 3 ints and 1 double it is kRecordFixedWords + 7.
int64_t RecordWords(const ProzessPrm& record)
{
    return kRecordFixedWords + record.oPrmLen + record.iPrmLen + 2 * int64_t{record.dPrmLen};
}

// Reads a buffer that may be in the other byte order; every read is checked against the
// capacity by the caller.
class WordReader {
public:
    WordReader(const int* buffer, bool reversed) : buffer_(buffer), reversed_(reversed) {}

    // Swaps a local copy, so the caller's buffer stays as it was.
    int32_t Word(int64_t index) const
    {
        int32_t word = buffer_[index];
        if (reversed_)
            EndianConvertierungLong(word);
        return word;
    }

    double Double(int64_t index) const
    {
        // A double can start at an odd word index, where it is not aligned for direct access, so
        // its bytes are copied out first. It is then swapped as one value, not as two separate
        // words.
        double value = 0;
        std::memcpy(&value, buffer_ + index, sizeof value);
        if (reversed_)
            EndianConvertierungDouble(value);
        return value;
    }

    // Hands out the stored bytes unswapped, which suits characters in either byte order.
    const char* Bytes(int64_t index) const { return reinterpret_cast<const char*>(buffer_ + index); }

private:
    const int* buffer_;
    bool reversed_;
};

}  // namespace

int ProzessPrmListe2::GetBufferLen()
{
    // Word 64 holds the record count and the records start at word 65, so an empty list needs 65
    // words.
    int64_t words = kCountWord + 1;
    for (const ProzessPrmKnoten* node = first; node; node = node->next)
        words += RecordWords(node->record);
    // A list too large for int is reported as INT_MAX instead of wrapping to a wrong length.
    return words > INT_MAX ? INT_MAX : static_cast<int>(words);
}

int ProzessPrmListe2::SchreibeBinaer(int capacity, int* buffer)
{
    const int needed = GetBufferLen();
    // Nothing is written here and the needed size comes back negated, so a caller can pass null to
    // ask for it: an empty list gives -65.
    if (capacity < needed || !buffer)
        return -needed;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    buffer[kVersionWord] = 1;
    buffer[kMinorWord] = 0;
    // Only the low 32 bits of the seconds fit the word. LeseBinaer does not read them back.
    buffer[kTimeWord] = static_cast<int32_t>(static_cast<uint32_t>(seconds.count()));
    buffer[kCountWord] = count;
    int position = kCountWord + 1;
    int number = 0;
    for (const ProzessPrmKnoten* node = first; node; node = node->next, ++number) {
        const ProzessPrm& record = node->record;
        buffer[position++] = number;
        // The full fixed-size field is copied whatever the name's length, so the first count keeps
        // its distance from the record's start.
        std::memcpy(buffer + position, record.name, ProzessPrm::kNameSize);
        position += kNameWords;
        buffer[position++] = record.oPrmLen;
        if (record.oPrmLen > 0)
            std::memcpy(buffer + position, record.oPrm, sizeof(int) * static_cast<size_t>(record.oPrmLen));
        position += record.oPrmLen;
        buffer[position++] = record.iPrmLen;
        if (record.iPrmLen > 0)
            std::memcpy(buffer + position, record.iPrm, sizeof(int) * static_cast<size_t>(record.iPrmLen));
        position += record.iPrmLen;
        buffer[position++] = record.dPrmLen;
        if (record.dPrmLen > 0)
            std::memcpy(buffer + position, record.dPrm, sizeof(double) * static_cast<size_t>(record.dPrmLen));
        position += 2 * record.dPrmLen;
    }
    return position;
}

int ProzessPrmListe2::LeseBinaer(int capacity, const int* buffer)
{
    if (!buffer || capacity <= kCountWord)
        return 1;
    // The version doubles as byte-order mark: a 1 written in the other order reads as 0x01000000,
    // far above 255, and turns swapping on.
    const WordReader reader(buffer, buffer[kVersionWord] > 255);
    const int32_t version = reader.Word(kVersionWord);
    const int32_t minor = reader.Word(kMinorWord);
    if (version > 1 || (version == 1 && minor > 0))
        return 1;

    // The old records go only after the header has been accepted, so a refused buffer leaves the
    // list unchanged.
    DeleteAll();
    const int32_t total = reader.Word(kCountWord);
    int64_t position = kCountWord + 1;
    while (count < total && position < capacity) {
        // Each count is read only once the words before it are known to lie in the buffer, and
        // the values only once their whole run does; a record that does not fit ends the reading.
        int64_t cursor = position + 1 + kNameWords;
        int32_t counts[3];
        bool fits = true;
        for (int field = 0; field < 3 && fits; ++field) {
            fits = cursor < capacity;
            if (!fits)
                break;
            counts[field] = reader.Word(cursor);
            // Widened before doubling, so a count near INT_MAX cannot overflow. Three doubles move
            // the cursor by 1 + 6 words.
            const int64_t values = counts[field] * int64_t{field == 2 ? 2 : 1};
            fits = counts[field] >= 0 && cursor + 1 + values <= capacity;
            cursor += 1 + values;
        }
        // Records added so far stay in the list, and position still marks the start of the one
        // that did not fit.
        if (!fits)
            break;

        const char* const nameBytes = reader.Bytes(position + 1);
        // Takes at most kNameSize - 1 bytes, so a name field without a terminator is not read past
        // its end.
        const std::string name(nameBytes, strnlen(nameBytes, ProzessPrm::kNameSize - 1));
        // Steps over the record number, which is not used, the name and the key count. The two
        // later ++at skip the int and double counts, already held in counts.
        int64_t at = position + 1 + kNameWords + 1;
        std::vector<int> keys(static_cast<size_t>(counts[0]));
        for (int& key : keys)
            key = reader.Word(at++);
        ++at;
        std::vector<int> ints(static_cast<size_t>(counts[1]));
        for (int& value : ints)
            value = reader.Word(at++);
        ++at;
        std::vector<double> doubles(static_cast<size_t>(counts[2]));
        for (double& value : doubles) {
            value = reader.Double(at);
            at += 2;
        }
        ProzessPrm record;
        record.Init(counts[0], keys.data(), counts[1], ints.data(), counts[2], doubles.data(), name.c_str());
        AddPrm(record);
        position = cursor;
    }
    // Index just past the last record taken, at least 65 and so distinct from the 1 of a refused
    // buffer.
    return static_cast<int>(position);
}
