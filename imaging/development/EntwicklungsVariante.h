#pragma once
// What the three families of development variants share: the operations in their slot order
// (Output is the image the development writes), the step table, and the parameter and tone-table
// operations that the variants implement alike.
#include <cstdint>

#include "gravimund_export.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/development/EntwicklungsParameter.h"

class CI2Matrix;

namespace gravimund::development {

template <class Output>
class GRAVIMUND_API EntwicklungsVariante {
public:
    EntwicklungsVariante() = default;
    EntwicklungsVariante(const EntwicklungsVariante&) = delete;
    EntwicklungsVariante& operator=(const EntwicklungsVariante&) = delete;
    virtual ~EntwicklungsVariante() = default;

    virtual int Entwicklung(CI2Matrix* mosaic, Output* output) = 0;
    // The data record: four pointer-sized slots (green work plane, half-size planes, tone
    // table, reserved).
    virtual int SetDaten(intptr_t* record) = 0;
    // Three ints and twelve doubles (see EntwicklungsParameter.h).
    virtual int SetParameterDaten(int* ints, double* doubles) = 0;
    virtual int GetDaten(intptr_t* record) = 0;
    virtual int GetParameterDaten(int* ints, double* doubles) = 0;
    virtual int GetParameterLen(int* ints, int* doubles) = 0;
    virtual CTimeTable* GetZeitTabelle() { return &m_ZeitTabelle; }
    // All lines that fit below capacity, each with its newline; length gets the characters written.
    virtual int GetBeschreibung(int capacity, int* length, char* text) = 0;

protected:
    CTimeTable m_ZeitTabelle;
};

// The parameter operations: the values as set come back, never derived ones.
template <class Base>
class GRAVIMUND_API MitParametern : public Base {
public:
    int SetParameterDaten(int* ints, double* doubles) override { return m_Parameter.Set(ints, doubles); }
    int GetParameterDaten(int* ints, double* doubles) override { return m_Parameter.Get(ints, doubles); }
    int GetParameterLen(int* ints, int* doubles) override { return ParameterLen(ints, doubles); }

protected:
    EntwicklungsParameter m_Parameter;
};

// Variants that take only the tone table (the record's third slot) and give only it back.
template <class Base>
class GRAVIMUND_API MitTonTabelle : public MitParametern<Base> {
public:
    int SetDaten(intptr_t* record) override
    {
        if (record == nullptr)
            return 1;
        m_pLut = reinterpret_cast<const uint16_t*>(record[2]);
        return 0;
    }
    int GetDaten(intptr_t* record) override
    {
        if (record == nullptr)
            return 1;
        record[2] = reinterpret_cast<intptr_t>(m_pLut);
        return 0;
    }

protected:
    const uint16_t* m_pLut = nullptr;
};

}  // namespace gravimund::development
