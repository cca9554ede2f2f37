#pragma once

#include "platform/xml/XmlWriteFile.h"

#include <exception>

// Writes one element through `write`; when any part of it fails (or throws), the file goes back
// to where the element began, so that the next element overwrites it.
template <typename Write> bool WriteOrRollBack(XmlWriteFile& file, Write write)
{
    const long start = file.GetPosition();
    bool written = false;
    try {
        written = write();
    } catch (const std::exception&) {
        written = false;
    }
    if (!written)
        file.Seek(start);
    return written;
}
