#pragma once
// The process's open focus stacks under their handles. A handle carries the stack's serial
// number and the table's generation, which every CloseAll advances, so no handle is handed out
// twice in a process: a copy kept after its stack closed designates nothing.
#include "focusstack/Deptaris.h"
#include "focusstack/deptaris.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Kandolib {

class CHandleTable {
public:
    CHandleTable() = default;
    CHandleTable(const CHandleTable&) = delete;
    CHandleTable& operator=(const CHandleTable&) = delete;
    // Destroys the stacks left open; the callers' variables may be gone, so none is written.
    virtual ~CHandleTable() = default;

    // A new stack's handle into *handle (0 first); 2 when the stack cannot be made.
    int Create(DpHandle* handle);
    int Lookup(DpHandle handle, CDeptaris** stack) const;
    // Destroys the stack and zeroes the caller's variable; 3 for a handle of no open stack.
    int Close(DpHandle handle);
    // Every stack closed as by Close, in serial order; serials start again at 0.
    int CloseAll();

private:
    struct Entry {
        DpHandle* callerVariable;
        std::unique_ptr<CDeptaris> stack;
    };

    DpHandle HandleOf(uint32_t serial) const;

    std::map<uint32_t, Entry> map_;
    uint32_t nextSerial_ = 0;
    uint32_t generation_ = 1;
};

} // namespace Kandolib
