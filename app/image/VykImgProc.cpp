#include "app/image/VykImgProc.h"

bool VykImgProc::ConvertDriverImage(const puxImg*, VykImg*, int, int)
{
    conversions.fetch_add(1);
    return true;
}
