#include "imaging/demosaic/BMFarbinterpolation000_ZBS01.h"

BMFarbinterpolation000_ZBS01::~BMFarbinterpolation000_ZBS01() = default;

int BMFarbinterpolation000_ZBS01::ParameterInitUndCheck()
{
    return DeriveGeometry();
}

int BMFarbinterpolation000_ZBS01::ParameterExit()
{
    return 1;
}

int BMFarbinterpolation000_ZBS01::UpdateArbeitsbereich()
{
    EnterPass();
    return 1;
}

int BMFarbinterpolation000_ZBS01::InitPointerBereich()
{
    UpdateArbeitsbereich();
    PlaceWalk();
    if (mosaicRow < mosaicEnd)
        StartRowWalk();
    return 1;
}

int BMFarbinterpolation000_ZBS01::UpdatePointerUndWerteZeilenanfang()
{
    StartRowWalk();
    return 1;
}

int BMFarbinterpolation000_ZBS01::UpdatePointerBayerzelle()
{
    NextCellWalk();
    return 1;
}

// The row after the last is not prepared: its cell pointers would lie beyond the planes.
int BMFarbinterpolation000_ZBS01::UpdatePointerZeilenende()
{
    NextRowWalk();
    if (mosaicRow < mosaicEnd)
        StartRowWalk();
    return 1;
}

int BMFarbinterpolation000_ZBS01::RandSpiegelung(CI2Matrix* plane)
{
    MirrorOutside(plane, targetRow, targetCol, validRows, validCols);
    return 1;
}

int BMFarbinterpolation000_ZBS01::RandSpiegelung(int top, int left, int bottom, int right)
{
    ShrinkValid(top, left, bottom, right);
    for (CI2Matrix* plane : target)
        RandSpiegelung(plane);
    return 1;
}

int BMFarbinterpolation000_ZBS01::CopyZB(CI2Matrix* work, CI2Matrix* output)
{
    CopyValid(work, output);
    return 1;
}

int BMFarbinterpolation000_ZBS01::CopyZB()
{
    CopyZB(&workRed, red);
    CopyZB(&workGreen, green);
    CopyZB(&workBlue, blue);
    return 1;
}

int BMFarbinterpolation000_ZBS01::GetMaxRand()
{
    return PassBorders();
}

int BMFarbinterpolation000_ZBS01::UpdatePixelCounter()
{
    const int units = CountRow();
    if (MessageDue(units, countMsg != nullptr) && countMsg(messagesSent, totalMessages) != 0) {
        ParameterExit();
        throw kAbortCode;
    }
    return 1;
}

int BMFarbinterpolation000_ZBS01::GetMaxSendCount(CBereich_Offset* newRegion, CI2Matrix* newMosaic)
{
    return TotalProgress(newRegion, newMosaic);
}

int BMFarbinterpolation000_ZBS01::SetParameter(int*, double*)
{
    return 1;
}

int BMFarbinterpolation000_ZBS01::GetParameter(int*, double*)
{
    return 1;
}
