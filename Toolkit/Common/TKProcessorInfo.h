#pragma once

#include <cstdint>

// How many worker threads the processing pipeline should run: physical packages times cores
// per package, so that hyper-threads do not count. The probe moves the calling thread from
// processor to processor and puts it back; at least 1.
class TKProcessorInfo {
public:
    TKProcessorInfo();
    ~TKProcessorInfo() = default;

    uint16_t GetCount() const { return m_count; }
    uint16_t GetPackages() const { return m_packages; }
    uint16_t GetLogicalProcessors() const { return m_logicalProcessors; }
    uint16_t GetCoresPerPackage() const { return m_coresPerPackage; }
    uint16_t GetLogicalPerCore() const { return m_logicalPerCore; }

private:
    uint16_t m_count = 1;
    uint16_t m_packages = 1;
    uint16_t m_logicalProcessors = 0;
    uint16_t m_coresPerPackage = 1;
    uint16_t m_logicalPerCore = 1;
};
