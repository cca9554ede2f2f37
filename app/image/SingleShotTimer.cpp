#include "app/image/SingleShotTimer.h"

#include <QTimer>

namespace {

class QtSingleShotTimer : public SingleShotTimer {
public:
    QtSingleShotTimer()
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (expired)
                expired();
        });
    }

    void Start(int milliseconds) override { timer_.start(milliseconds); }
    void Stop() override { timer_.stop(); }
    bool IsActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

} // namespace

std::unique_ptr<SingleShotTimer> MakeQtSingleShotTimer()
{
    return std::make_unique<QtSingleShotTimer>();
}
