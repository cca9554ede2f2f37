#include "camaccess/processing/Colorinterpolation.h"

namespace vyk::lumbrix {

void Colorinterpolation::Prepare()
{
    m_nOptions = m_nPendingOptions.load();
    m_nMaxValue = m_nPendingMaxValue.load();
    RegisterWithPool();
}

}  // namespace vyk::lumbrix
