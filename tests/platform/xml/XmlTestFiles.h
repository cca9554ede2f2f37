/*
 * Gives the XML tests a temporary folder to write in, a byte-exact read of the result and an
 * outside verdict from xmllint; paths it hands out stay usable only while the folder object lives.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

// A fresh folder for one test, removed afterwards.
class XmlTempFolder {
public:
    XmlTempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vyk_xml_XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern then holds the real name; on failure path_
        // stays empty.
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~XmlTempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::string Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(File(name), std::ios::binary) << text;
        return File(name);
    }

private:
    std::filesystem::path path_;
};

inline std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The peer's verdict: xmllint finds the file well formed (and valid against `schema` when given).
inline bool XmllintAccepts(const std::string& path, const std::string& schema = {})
{
    std::string command = "xmllint --noout --nonet ";
    if (!schema.empty())
        command += "--schema '" + schema + "' ";
    command += "'" + path + "' >/dev/null 2>&1";
    // Zero means xmllint ran and found no error; an xmllint that cannot be started also gives
    // nonzero and counts as a refusal.
    return std::system(command.c_str()) == 0;
}
