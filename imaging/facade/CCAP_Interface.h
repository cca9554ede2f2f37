#pragma once
// Base of the step classes through which a client runs one raw-processing step on plain 16-bit
// buffers. A step is bound to one raw-processing facade, keeps its own copies of the parameter
// values its step reads and writes them into the facade before each call. A step made without a
// facade creates one of its own and deletes it when destroyed; a facade handed in is never
// touched by the destructor. A copy shares the facade but never owns it.
#include "gravimund_export.h"

class CTimeTable;
class ZaleqInterpolationsInterface;

class GRAVIMUND_API CCAP_Interface {
public:
    explicit CCAP_Interface(ZaleqInterpolationsInterface* facade = nullptr);
    CCAP_Interface(const CCAP_Interface& other);
    CCAP_Interface& operator=(const CCAP_Interface& other);
    virtual ~CCAP_Interface();

    // 2, 20, 20.
    virtual int GetVersion(int& major, int& minor, int& build);
    virtual int GetLastError();
    // A progress callback (count, maximum) called every `interval` counts.
    virtual int SetProgressFunction(void* callback, int interval);
    // A progress callback (count, maximum, context).
    virtual int SetProgressFunction_mC(void* callback, int interval, unsigned long context);
    // The general set 1999 from or into the facade; −1 without a facade.
    virtual int UpdateParameterFromInterface();
    virtual int UpdateParameterToInterface();
    // The step's general values from or into the set's arrays: −1 for fewer than 2 integers,
    // −2 for fewer than 3 doubles.
    virtual int UpdateParameterFromVektoren(int intCount, int doubleCount, int* ints, double* doubles);
    virtual int UpdateParameterToVektoren(int intCount, int doubleCount, int* ints, double* doubles);
    virtual int GetParameterLenFromInterface(int& ints, int& doubles);
    virtual int GetTimeTable(CTimeTable* table);

    ZaleqInterpolationsInterface* Facade() const { return facade_; }

protected:
    int maxGrey_ = 16383;      // integer 0 of set 1999
    int generalValue_ = 50;    // integer 1 of set 1999
    ZaleqInterpolationsInterface* facade_ = nullptr;
    bool ownsFacade_ = false;
};
