#pragma once

// The firmware-update library's flat C interface: it opens an update packet, lists the
// packet's entries and installs one of them into a camera.
//
// Packet format (little-endian): "AFWP", u32 entry count, u32 checksum (FNV-1a over every
// entry byte), u32 0, then the entries of 338 bytes each: a NUL-terminated name of at most 8
// bytes at 0, u16 sensor code at 8, u16 part kind at 12 (3 loader, 0 application, 2 CPLD),
// u16 version at 14 (major in the high byte), the rest the part's data.

#include <stdint.h>

#ifdef TORWIP_BUILDING_LIBRARY
#include "torwip_export.h"
#define TORWIP_FN TORWIP_API
#else
#define TORWIP_FN
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum {
    TORWIP_ENTRY_SIZE = 338,
    TORWIP_HEADER_SIZE = 16,
    TORWIP_ENTRY_SENSOR = 8,
    TORWIP_ENTRY_KIND = 12,
    TORWIP_ENTRY_VERSION = 14,
    TORWIP_KIND_APPLICATION = 0,
    TORWIP_KIND_CPLD = 2,
    TORWIP_KIND_LOADER = 3
};

// Results of the open calls.
enum { TORWIP_OK = 0, TORWIP_BAD_MAGIC = 1, TORWIP_BAD_SIZE = 2, TORWIP_BAD_CHECKSUM = 3, TORWIP_NO_FILE = 4 };

typedef struct TorWipEntry {
    uint8_t bytes[TORWIP_ENTRY_SIZE];
} TorWipEntry;

// The camera an entry is installed into: serial number, name, sensor code, two version bytes.
typedef struct TorWipIdentity {
    uint32_t serial;
    char name[8];
    uint16_t sensorCode;
    uint8_t version[2];
} TorWipIdentity;

// The number of entries of the open packet (0 without one); fills at most `capacity`.
TORWIP_FN int32_t TorWIP_GetUpdateInformationsFromPacket(TorWipEntry* entries, uint32_t capacity);
TORWIP_FN int32_t TorWIP_OpenUpdatePacketFromFile(const char* path);
TORWIP_FN int32_t TorWIP_OpenUpdatePacketFromMem(const void* data, uint32_t size);
// 0 when the entry was installed.
TORWIP_FN int32_t TorWIP_InstallUpdate(TorWipIdentity identity, const TorWipEntry* entry, uint32_t flags);
// Closes the open packet.
TORWIP_FN int32_t TorWIP_Free(void);

#define TORWIP_NAMES(X)                                                                           \
    X(TorWIP_GetUpdateInformationsFromPacket) X(TorWIP_OpenUpdatePacketFromFile)                  \
    X(TorWIP_OpenUpdatePacketFromMem) X(TorWIP_InstallUpdate) X(TorWIP_Free)

#ifdef __cplusplus
}
#endif
