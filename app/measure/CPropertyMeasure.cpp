#include "app/measure/CPropertyMeasure.h"

#include "app/shell/StandInRecord.h"

void MeasureWindow::DestroyWindow()
{
    RecordStandIn("MeasureWindow::DestroyWindow");
}

void MeasureWindow::ToggleVisible()
{
    RecordStandIn("MeasureWindow::ToggleVisible");
}

bool CPropertyMeasure::IsMeasuring()
{
    return measuringAnswer;
}

void CPropertyMeasure::DetachFromImage(bool keepOverlayFile)
{
    RecordStandIn(std::string("CPropertyMeasure::DetachFromImage(") + (keepOverlayFile ? "1" : "0") + ")");
}

void CPropertyMeasure::RemoveAllForms()
{
    RecordStandIn("FormManager::RemoveAllForms");
}

bool CPropertyMeasure::IsCalibLineActive()
{
    return calibLineActive;
}

void CPropertyMeasure::CloseCalibLine()
{
    RecordStandIn("CPropertyMeasure::CloseCalibLine");
    calibLineActive = false;
}

void CPropertyMeasure::PrepareMergeAndSaveImageBeforeCapture()
{
    RecordStandIn("CPropertyMeasure::PrepareMergeAndSaveImageBeforeCapture");
}

void CPropertyMeasure::EndAllModes()
{
    RecordStandIn("CPropertyMeasure::EndAllModes");
}

void CPropertyMeasure::UpdateControls(int mode, int oldMode)
{
    RecordStandIn("CPropertyMeasure::UpdateControls(" + std::to_string(mode) + "," + std::to_string(oldMode) + ")");
}

void CPropertyMeasure::SyncOverlayFile(const std::string& path)
{
    RecordStandIn("CPropertyMeasure::SyncOverlayFile(" + path + ")");
}

void CPropertyMeasure::OnDeleteSelected()
{
    RecordStandIn("CPropertyMeasure::OnDeleteSelected");
}

void CPropertyMeasure::OnDeleteAll()
{
    RecordStandIn("CPropertyMeasure::OnDeleteAll");
}

void CPropertyMeasure::OnToBackground()
{
    RecordStandIn("CPropertyMeasure::OnToBackground");
}

void CPropertyMeasure::OnToForeground()
{
    RecordStandIn("CPropertyMeasure::OnToForeground");
}

void CPropertyMeasure::OnSaveOverlay()
{
    RecordStandIn("CPropertyMeasure::OnSaveOverlay");
}
