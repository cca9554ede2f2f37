#pragma once

#include "app/measure/CalibLine.h"
#include "app/measure/FormContainerIF.h"
#include "app/measure/FormTypes.h"

#include <QRegion>

struct Calibration;
struct Unit;
class XmlNode;
class XmlWriteFile;

// The container of the calibration line while a calibration is defined: the calibration
// dialog makes it the image window's active overlay; in draw mode every press starts a new
// line, in correction mode the line drawn last is moved or reshaped. GUI thread only.
class CalibLineHolder : public FormContainerIF {
public:
    enum Flag : int { kCorrection = 0x1, kGrabbed = 0x2, kOperation = 0x4, kShown = 0x8 };
    static constexpr int kDragThreshold = 5;

    CalibLineHolder(GdiObjectCnt* styleCache, CalibLineOutIF* out);

    // Correction mode (the dialog's radio buttons) or draw mode.
    void SetCorrectionMode(bool on);
    int Flags() const { return flags_; }
    const CalibLine& Line() const { return line_; }
    // The line's style is the calibration dialog's to change.
    CalibLine& Line() { return line_; }

    // OverlayObjectIF
    void OnLButtonDown(QPointF imagePoint, QPoint windowPoint, unsigned keyFlags) override;
    void OnMouseMove(QPointF imagePoint, QPoint windowPoint) override;
    void OnLButtonUp() override;
    void OnContextMenu(QPoint) override {}
    void Draw(QPainter* dc) override;
    void OnViewChanged() override;
    void Activate(bool) override {}
    // FormContainerIF: nothing of the calibration line is saved, so nothing is modified.
    FormView* GetView() override { return &view_; }
    GdiObjectCnt* GetGdiCache() override { return cache_; }
    void SetModified() override {}
    void ClearModified() override {}

    // The "unit" and "calibration" elements of the measurement configuration.
    static bool ReadUnit(Unit& unit, int& defaultIndex, int& selected, const XmlNode& element);
    static bool WriteUnit(int defaultIndex, int level, XmlWriteFile& file, const Unit& unit, bool selected);
    static bool ReadCalibration(Calibration& calibration, int& selected, const XmlNode& element);
    static bool WriteCalibration(int level, const Calibration& calibration, XmlWriteFile& file, bool selected);

private:
    bool Has(int bits) const { return (flags_ & bits) == bits; }
    void HitTest(QPoint p);
    void FollowWindow();

    GdiObjectCnt* cache_;
    FormView view_;
    int flags_ = 0;
    QRegion clip_;
    int hitKind_ = 0;
    QPoint lastPoint_;
    QPoint anchor_;
    int hitPoint_ = -1;
    CalibLine line_;
};
