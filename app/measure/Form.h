#pragma once

#include "app/measure/FormPropertiesIF.h"
#include "app/measure/FormTypes.h"
#include "app/measure/GdiObjectCnt.h"
#include "app/measure/ShareableGdiObj.h"

#include <QPoint>
#include <QPointF>
#include <QRegion>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

class FormContainerIF;
class FormMenuIF;
struct FormParamInfo;
class QPainter;
class QPen;
class XmlNode;
class XmlWriteFile;

// One drawable object of an overlay: a measurement shape, the scale bar, an annotation or the
// calibration line. It owns its points (relative to the image; view pixels derived from them),
// its style, its measured value and result line, and its hit regions, and reads and writes the
// common part of its XML element. The kinds supply geometry, outline, value and type. It lives
// in one container, which outlives it. GUI thread only. The virtual operations keep their order.
class Form : public FormPropertiesIF {
public:
    enum Category : int { kShape = 0, kScaleBar = 1, kTextAnnotation = 2, kPointerAnnotation = 3, kRegionAnnotation = 4 };
    enum Flag : int { kSelected = 0x1, kComplete = 0x2, kHoldsFontEntry = 0x4 };
    static constexpr int kFormMenu = 427;
    // The most points a form element may declare.
    static constexpr int kMaxPoints = 100000;
    static constexpr int kNoParam = 11;

    // A form drawn with the mouse: the container's default style.
    Form(FormContainerIF* container, int id);
    // A form about to be read from its element: built-in default font and pen, black text.
    explicit Form(FormContainerIF* container);
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // DrawingStyleIF
    bool SetFont(const ShareableFont& font) override;
    const ShareableFont* GetFont() override { return &font_; }
    void SetFontColor(COLORREF colour) override;
    COLORREF GetFontColor() override { return textColor_; }
    void SetPenWidth(int width) override;
    int GetPenWidth() override { return pen_.Get().Width(); }
    void SetPenColor(COLORREF colour) override;
    COLORREF GetPenColor() override { return pen_.Get().Colour(); }
    int GetTextPosition() override { return textPosition_; }
    void SetTextPosition(int position) override;
    // FormPropertiesIF
    int GetLiveParam() override { return liveParam_; }
    void SetLiveParam(int param) override;
    int GetId() override { return id_; }
    void* QueryInterface(int) override { return nullptr; }

    // Called when the button is pressed again while the form is being drawn.
    virtual void OnDrawClick(QPointF imagePoint, QPoint viewPoint);
    // Moves the point being drawn to the mouse.
    virtual void TrackPoint(QPointF imagePoint, QPoint viewPoint) = 0;
    // Marks the form complete and drops its regions; kinds drawn with several clicks decide
    // here whether the drawing is finished.
    virtual void InvalidateRegions();
    virtual void InvalidateRegions2();
    virtual void MovePoint(QPoint newPos, QPoint previous, int index);
    virtual void MoveBy(QPoint newPos, QPoint previous);
    virtual void FreeRegions();
    virtual int GetContextMenuId() { return kFormMenu; }
    virtual bool UpdateContextMenu(FormMenuIF& menu);
    virtual void OnContextCommand(int command);
    virtual void Draw(QPainter& dc, const QRegion* clip, bool selectMode);
    // A complete form follows the view: points and bounding rectangle recomputed.
    virtual void UpdateRegions();
    virtual void RefreshResult() { UpdateResultText(); }
    virtual const QRegion* GetRegion(const QRegion* clip) = 0;
    // 7 x 7 squares around the points; none for a form without points.
    virtual const QRegion* GetMarkerRegion(const QRegion* clip);
    // The first point whose marker square holds `p`, or -1.
    virtual int HitTestPoint(QPoint p);
    virtual void SetId(int id);
    virtual int GetParamCount() = 0;
    // Parameter index of the i-th parameter (from 1).
    virtual int GetParamId(int i) = 0;
    // The calibrated values of parameters 1..count.
    virtual bool GetParamValues(std::span<float> values) = 0;
    virtual std::string GetDisplayName() = 0;
    virtual int GetImageIndex() = 0;
    virtual bool ReadXml(const XmlNode& element);
    // The element after "markers" (absent when there is none).
    virtual bool ReadOwnXml(const XmlNode& node);
    virtual bool WriteXml(XmlWriteFile& file, int level);
    virtual bool WriteOwnXml(XmlWriteFile& file, int level);
    virtual const char* GetTypeName() = 0;
    virtual const FormParamInfo* GetParamInfo() { return nullptr; }
    virtual void DrawMarkers(QPainter& dc, const QRegion* clip);
    virtual void DrawShape(QPainter& dc, const QRegion* clip, bool selectMode, const QPen& onePixelPen) = 0;
    virtual void UpdateValue() = 0;
    virtual void UpdateBoundingRect() = 0;
    virtual void UpdateResultText() = 0;

    // View pixels of a relative point; far outside (1e10) for a view without scale.
    static void ToView(FormPoint& point, const FormView& view);
    static void ToRelative(FormPoint& point, const FormView& view);

    int Category() const { return category_; }
    int Flags() const { return flags_; }
    bool IsSelected() const { return (flags_ & kSelected) != 0; }
    bool IsComplete() const { return (flags_ & kComplete) != 0; }
    // The container selects and deselects.
    void SetSelected(bool on) { flags_ = on ? flags_ | kSelected : flags_ & ~kSelected; }
    float Value() const { return value_; }
    const std::string& ResultText() const { return resultText_; }
    const WinRect& BoundingRect() const { return bounds_; }
    const std::vector<FormPoint>& Points() const { return points_; }
    const PenHolder& Pen() const { return pen_; }

protected:
    // A point at a click: view pixels the view point, relative the image point divided by the
    // reference width (the origin without an image).
    static FormPoint ClickPoint(QPointF imagePoint, QPoint viewPoint);
    // The normalised rectangle of two points, right and bottom one past them.
    static WinRect SpanRect(const FormPoint& a, const FormPoint& b);
    // The pen width of hit bands: at least 11.
    int HitPenWidth() const;
    // Draws the selection outline: a dotted white pen, XORed.
    static void DrawXorOutline(QPainter& dc, const std::function<void()>& draw);
    // Keeps later drawing off `square` (markers and centre marks stay visible).
    static void ExcludeFromClip(QPainter& dc, const QRect& square);
    // The result line in the text colour, one line, unclipped.
    void DrawResultText(QPainter& dc, const QRect& rect, int alignment);
    // Relative distance from point i to the next one (the last pairs with the first).
    float SideLength(int i) const;
    // The hit region of a stroke from a to b: the hull of two squares as wide as the pen (at
    // least 11), cut to the clip region when one is given.
    QRegion MakeBandRegion(const FormPoint& a, const FormPoint& b, const QRegion* clip) const;
    const FormView& View() const;
    // The point at view pixels `p` with its relative coordinates.
    FormPoint PointAt(QPoint p) const;

    FormContainerIF* container_;
    int id_ = 0;
    int category_ = kShape;
    int liveParam_ = kNoParam;
    float value_ = 0;
    std::string resultText_;
    int flags_ = 0;
    GdiObjectCnt::FontEntry fontEntry_{};
    ShareableFont font_;
    PenHolder pen_;
    COLORREF textColor_ = 0;
    std::optional<QRegion> outline_;
    std::optional<QRegion> markers_;
    WinRect bounds_;
    std::vector<FormPoint> points_;
    int textPosition_ = 0;

private:
    void UsePen(PenEx& pen);
    bool ReadMarkers(const XmlNode& markers);
    bool WriteMarkers(XmlWriteFile& file, int level);
    void WriteInfo(XmlWriteFile& file, int level);
};
