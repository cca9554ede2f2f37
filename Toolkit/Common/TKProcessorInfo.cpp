/*
 * Probes the processor layout once, at construction, and keeps the numbers for the getters.
 */
#include "Toolkit/Common/TKProcessorInfo.h"

#include "Toolkit/Common/tk_cpuid.h"

TKProcessorInfo::TKProcessorInfo()
{
    tk_cpu_topology topology;
    tk_cpu_probe_topology(&topology);
    m_packages = topology.packages;
    m_logicalProcessors = topology.logicalProcessors;
    m_coresPerPackage = topology.coresPerPackage;
    m_logicalPerCore = topology.logicalPerCore;
    // 2 packages of 4 cores give 8, even with 2 logical processors per core.
    m_count = static_cast<uint16_t>(m_packages * m_coresPerPackage);
}
