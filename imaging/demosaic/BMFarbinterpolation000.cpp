#include "imaging/demosaic/BMFarbinterpolation000.h"

#include "imaging/algorithms/BeschreibungsZeilenKopieren.h"

namespace {

constexpr int kDescriptionLineLength = 80;
constexpr char kDescription[2][kDescriptionLineLength] = {
    "Basisklasse der Farbinterpolation [BMFarbinterpolation000]",
    "Algorithmenbeschreibung nicht vorhanden beschrieben",
};

} // namespace

BMFarbinterpolation000::~BMFarbinterpolation000() = default;

int BMFarbinterpolation000::ParameterInitUndCheck()
{
    return DeriveGeometry();
}

int BMFarbinterpolation000::BeginRun(CBereich_Offset* newRegion, CI2Matrix* newMosaic, CI2Matrix* newRed,
                                     CI2Matrix* newGreen, CI2Matrix* newBlue)
{
    StoreInputs(newRegion, newMosaic, newRed, newGreen, newBlue);
    if (const int code = ParameterInitUndCheck(); code != 0) {
        ParameterExit();
        return code;
    }
    pass = 0;
    return 0;
}

int BMFarbinterpolation000::EndRun()
{
    RandSpiegelung(finalRing, finalRing, finalRing, finalRing);
    ParameterExit();
    return 0;
}

int BMFarbinterpolation000::ParameterExit()
{
    return 1;
}

int BMFarbinterpolation000::UpdateArbeitsbereich()
{
    EnterPass();
    return 1;
}

int BMFarbinterpolation000::InitPointerBereich()
{
    UpdateArbeitsbereich();
    PlaceWalk();
    return 1;
}

int BMFarbinterpolation000::UpdatePointerUndWerteZeilenanfang()
{
    StartRowWalk();
    return 1;
}

int BMFarbinterpolation000::UpdatePointerBayerzelle()
{
    NextCellWalk();
    return 1;
}

int BMFarbinterpolation000::UpdatePointerZeilenende()
{
    NextRowWalk();
    return 1;
}

int BMFarbinterpolation000::RandSpiegelung(CI2Matrix* plane)
{
    MirrorOutside(plane, targetRow, targetCol, validRows, validCols);
    return 1;
}

int BMFarbinterpolation000::RandSpiegelung(int top, int left, int bottom, int right)
{
    ShrinkValid(top, left, bottom, right);
    for (CI2Matrix* plane : target)
        RandSpiegelung(plane);
    return 1;
}

int BMFarbinterpolation000::CopyZB(CI2Matrix* work, CI2Matrix* output)
{
    CopyValid(work, output);
    return 1;
}

int BMFarbinterpolation000::CopyZB()
{
    CopyZB(&workRed, red);
    CopyZB(&workGreen, green);
    CopyZB(&workBlue, blue);
    return 1;
}

int BMFarbinterpolation000::GetMaxRand()
{
    return PassBorders();
}

int BMFarbinterpolation000::UpdatePixelCounter()
{
    const int units = CountRow();
    if (!MessageDue(units, callbackMode != 0))
        return 1;
    int answer = 0;
    if (callbackMode == 1 && countMsg != nullptr)
        answer = countMsg(messagesSent, totalMessages);
    else if (callbackMode == 2 && countMsgmC != nullptr)
        answer = countMsgmC(messagesSent, totalMessages, callbackContext);
    if (answer != 0) {
        ParameterExit();
        throw kAbortCode;
    }
    return 1;
}

int BMFarbinterpolation000::SetCountMsg(void* function)
{
    countMsg = reinterpret_cast<AblaufUeberwachung::CountMsg>(function);
    callbackMode = function != nullptr ? 1 : 0;
    return 0;
}

int BMFarbinterpolation000::SetCountMsgmC(void* function)
{
    countMsgmC = reinterpret_cast<AblaufUeberwachung::CountMsgmC>(function);
    callbackMode = function != nullptr ? 2 : 0;
    return 0;
}

int BMFarbinterpolation000::GetMaxSendCount(CBereich_Offset* newRegion, CI2Matrix* newMosaic)
{
    return TotalProgress(newRegion, newMosaic);
}

int BMFarbinterpolation000::SetParameter(int*, double*)
{
    return 1;
}

int BMFarbinterpolation000::GetParameter(int*, double*)
{
    return 1;
}

int BMFarbinterpolation000::GetBeschreibung(int size, int& length, char* text)
{
    return BeschreibungsZeilenKopieren(size, &length, text, 2, kDescriptionLineLength, &kDescription[0][0]);
}
