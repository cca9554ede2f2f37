#pragma once
// Stand-ins for the builders of reduced HighFrame mosaics, replaced by the development
// subsystem; they log their call and leave the output as it is. HFCreate003 passes two integers
// in place of the planes.
#include "imaging/facade/StandInObject.h"

class CBereich_Offset;
class CI2Matrix;

namespace gravimund {

class HighFrameCreateStandIn : public StandInObject {
public:
    explicit HighFrameCreateStandIn(const char* name) : StandInObject(name, 16383) {}

    int Create(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output, int bayerOffset)
    {
        Log("Create", {region != nullptr, input != nullptr, output != nullptr, bayerOffset});
        return 0;
    }
};

}  // namespace gravimund

class HFCreate000 : public gravimund::HighFrameCreateStandIn {
public:
    HFCreate000() : HighFrameCreateStandIn("HFCreate000") {}
};

class HFCreate001 : public gravimund::HighFrameCreateStandIn {
public:
    HFCreate001() : HighFrameCreateStandIn("HFCreate001") {}
};

class HFCreate002 : public gravimund::HighFrameCreateStandIn {
public:
    HFCreate002() : HighFrameCreateStandIn("HFCreate002") {}
};

class HFCreate005 : public gravimund::HighFrameCreateStandIn {
public:
    HFCreate005() : HighFrameCreateStandIn("HFCreate005") {}
};

class HFCreate006 : public gravimund::HighFrameCreateStandIn {
public:
    HFCreate006() : HighFrameCreateStandIn("HFCreate006") {}
};

class HFCreate007 : public gravimund::HighFrameCreateStandIn {
public:
    HFCreate007() : HighFrameCreateStandIn("HFCreate007") {}
};

class HFCreate008 : public gravimund::HighFrameCreateStandIn {
public:
    HFCreate008() : HighFrameCreateStandIn("HFCreate008") {}
};

class HFCreate003 : public gravimund::StandInObject {
public:
    HFCreate003() : StandInObject("HFCreate003", 16383) {}

    int Create(CBereich_Offset* region, int input, int output, int bayerOffset)
    {
        Log("Create", {region != nullptr, input, output, bayerOffset});
        return 0;
    }
};
