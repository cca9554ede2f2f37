#include "app/image/VykPgsFocusCtrl.h"

#include "tests/app/image/ImgWndFixture.h"

#include <QImage>

namespace {

// The peak hold stepped by hand.
class ManualTimer : public SingleShotTimer {
public:
    void Start(int milliseconds) override
    {
        due_ = now_ + milliseconds;
        active_ = true;
    }
    void Stop() override { active_ = false; }
    bool IsActive() const override { return active_; }
    void Advance(int milliseconds)
    {
        now_ += milliseconds;
        if (active_ && now_ >= due_) {
            active_ = false;
            expired();
        }
    }

private:
    int now_ = 0;
    int due_ = 0;
    bool active_ = false;
};

class VykPgsFocusCtrlTest : public ImgWndFixture {
protected:
    void SetUp() override
    {
        ImgWndFixture::SetUp();
        auto manual = std::make_unique<ManualTimer>();
        timer = manual.get();
        indicator.SetHoldTimer(std::move(manual));
        indicator.SetRange(0, 100);
    }
    void Add(int value, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            indicator.AddValue(value);
    }

    VykPgsFocusCtrl indicator;
    ManualTimer* timer = nullptr;
};

TEST_F(VykPgsFocusCtrlTest, TheMedianOfElevenValuesWithTheRangeLimits)
{
    for (int v = 0; v <= 100; v += 10)
        Add(v);
    EXPECT_DOUBLE_EQ(indicator.Current(), 0.5);
    Add(500, 11);
    EXPECT_DOUBLE_EQ(indicator.Current(), 1.0) << "above the maximum counts as the maximum";
    Add(-20, 11);
    EXPECT_DOUBLE_EQ(indicator.Current(), 0.0) << "below the minimum as the minimum";
}

TEST_F(VykPgsFocusCtrlTest, ThePeakHoldsFiveSecondsAfterTheLastPeak)
{
    Add(60, 11);
    EXPECT_DOUBLE_EQ(indicator.Peak(), 0.6);
    timer->Advance(3000);
    Add(80, 6);
    EXPECT_DOUBLE_EQ(indicator.Peak(), 0.8) << "a new peak";
    timer->Advance(3000);
    Add(10, 11);
    EXPECT_DOUBLE_EQ(indicator.Current(), 0.1);
    EXPECT_DOUBLE_EQ(indicator.Peak(), 0.8) << "a lower value leaves the held peak";
    timer->Advance(1999);
    EXPECT_DOUBLE_EQ(indicator.Peak(), 0.8) << "the new peak restarted the hold";
    timer->Advance(1);
    EXPECT_DOUBLE_EQ(indicator.Peak(), 0.1) << "five seconds after the last peak it falls";
    EXPECT_FALSE(indicator.IsHolding());
    Add(10);
    EXPECT_TRUE(indicator.IsHolding()) << "a value that is no peak starts the hold when none runs";
    indicator.Reset();
    EXPECT_DOUBLE_EQ(indicator.Peak(), 0.0);
    EXPECT_FALSE(indicator.IsHolding());
}

TEST_F(VykPgsFocusCtrlTest, PaintsThePeakLineAndTheBarAtTheirRows)
{
    Add(50, 11);
    Add(25, 6);
    ASSERT_DOUBLE_EQ(indicator.Peak(), 0.5);
    ASSERT_DOUBLE_EQ(indicator.Current(), 0.25);
    indicator.resize(20, 100);
    QImage shot(20, 100, QImage::Format_RGB32);
    indicator.render(&shot);
    const QRgb bar = qRgb(20, 140, 45);
    const QRgb axis = qRgb(250, 150, 150);
    const QRgb pointer = qRgb(200, 15, 22);
    const QRgb face = shot.pixel(2, 2);
    const struct {
        int x, y;
        QRgb colour;
    } pixels[] = {
        {0, 0, qRgb(0, 0, 0)}, {19, 99, qRgb(0, 0, 0)}, {6, 5, axis}, {6, 93, axis}, {6, 94, face},
        {12, 49, axis},        {16, 49, axis},          {17, 49, face}, {11, 48, face}, {3, 49, pointer},
        {7, 49, pointer},      {3, 45, pointer},        {4, 45, face},  {10, 72, bar},  {16, 93, bar},
        {17, 72, face},        {10, 94, face},          {10, 71, face},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(shot.pixel(p.x, p.y), p.colour) << p.x << ", " << p.y;
}

} // namespace
