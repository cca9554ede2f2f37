#include "app/pages/CPropertyTimeLapse.h"

#include "app/pages/DialogFont.h"
#include "app/shell/AppMessages.h"
#include "app/util/C42EditInt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

constexpr int kDelayStart = 2230;
constexpr int kImmediateStart = 2231;
constexpr int kDelay[] = {2232, 2233, 2234};
constexpr int kLogFile = 2853;
constexpr int kFixedInterval = 2844;
constexpr int kFastest = 2845;
constexpr int kCount = 2247;
constexpr int kCountLabel = 2249;
// Hours, minutes, seconds, milliseconds.
constexpr int kTotal[] = {2238, 2239, 2240, 2242};
constexpr int kTotalUnits[] = {2259, 2258, 2257, 2256};
constexpr int kTotalLabel = 2250;
constexpr int kInterval[] = {2235, 2236, 2237, 2241};
constexpr int kIntervalUnits[] = {2252, 2253, 2254, 2255};
constexpr int kIntervalLabel = 2251;
constexpr int kFixed[] = {2243, 2244, 2245};
constexpr int kSingleFiles = 2846;
constexpr int kVideo = 2847;
constexpr int kTooLarge = 2272;
constexpr int kReplayLabel = 2321;
constexpr int kSynchronised = 2309;
constexpr int kUserRate = 2311;
constexpr int kRate = 2320;
constexpr int kMaxCount = 2246;

constexpr const char* kRateItems[] = {" 3 s/img", " 1 s/img", " 2 imgs/s", " 3 imgs/s", "10 imgs/s", "20 imgs/s"};
constexpr const char* kUnits[] = {"h", "min", "s", "ms"};
constexpr int kMsPerPart[] = {3600000, 60000, 1000, 1};
// Digits and maximum of hours, minutes, seconds and milliseconds.
constexpr int kPartDigits[] = {3, 2, 2, 3};
constexpr int kPartMaximum[] = {999, 59, 59, 999};
constexpr int kCountMaximum = 2147483647;

} // namespace

CPropertyTimeLapse::CPropertyTimeLapse() : VykPropertyPage(7) {}

CPropertyTimeLapse::~CPropertyTimeLapse() = default;

TimeLapsePresenter& CPropertyTimeLapse::Presenter()
{
    if (!presenter_)
        presenter_ = std::make_unique<TimeLapsePresenter>(cmdProc_);
    return *presenter_;
}

void CPropertyTimeLapse::BuildControls(QWidget* window)
{
    AddItem<QPushButton>(kDelayStart, QRect(7, 4, 55, 14))->setText("Delay");
    AddItem<QPushButton>(kImmediateStart, QRect(66, 4, 55, 14))->setText("Immediately");
    AddItem<QLabel>(0, QRect(7, 24, 44, 8))->setText("Start delay:");
    const auto addTimeEdits = [this](const int* ids, int parts, int top, const int* units) {
        for (int part = 0, left = 52; part < parts; ++part) {
            auto* edit = AddItem<C42EditInt>(ids[part], QRect(left, top, 16, 12));
            edit->SetDigits(kPartDigits[part]);
            edit->SetRange(0, kPartMaximum[part]);
            const int unitWidth = part % 2 ? 12 : 7;
            AddItem<QLabel>(units ? units[part] : 0, QRect(left + 17, top + 2, unitWidth, 8))->setText(kUnits[part]);
            left += 18 + unitWidth;
        }
    };
    addTimeEdits(kDelay, 3, 22, nullptr);
    AddItem<QCheckBox>(kLogFile, QRect(7, 38, 120, 10))->setText("Create log file");

    auto* speed = new QButtonGroup(window);
    AddItem<QRadioButton>(kFixedInterval, QRect(7, 52, 160, 10))->setText("Fixed interval (Capture resolution)");
    AddItem<QRadioButton>(kFastest, QRect(7, 63, 160, 10))->setText("As fast as possible (Live resolution)");
    speed->addButton(Item<QRadioButton>(kFixedInterval));
    speed->addButton(Item<QRadioButton>(kFastest));

    AddItem<QLabel>(0, QRect(155, 77, 20, 8))->setText("fixed");
    AddItem<QLabel>(kCountLabel, QRect(7, 88, 60, 8))->setText("Total image count");
    auto* count = AddItem<C42EditInt>(kCount, QRect(70, 86, 60, 12));
    count->SetRange(1, kCountMaximum);
    AddItem<QLabel>(kTotalLabel, QRect(7, 104, 44, 8))->setText("Total time:");
    addTimeEdits(kTotal, 4, 102, kTotalUnits);
    AddItem<QLabel>(kIntervalLabel, QRect(7, 120, 44, 8))->setText("Interval:");
    addTimeEdits(kInterval, 4, 118, kIntervalUnits);
    auto* fixed = new QButtonGroup(window);
    for (int i = 0; i < 3; ++i)
        fixed->addButton(AddItem<QRadioButton>(kFixed[i], QRect(163, 87 + i * 16, 10, 10)));
    AddItem<QLabel>(0, QRect(7, 138, 60, 8))->setText("Max. image count");
    auto* maxCount = AddItem<C42EditInt>(kMaxCount, QRect(70, 136, 60, 12));
    maxCount->SetRange(1, kCountMaximum);

    auto* output = new QButtonGroup(window);
    AddItem<QRadioButton>(kSingleFiles, QRect(7, 156, 150, 10))->setText("As single files (sequence)");
    AddItem<QRadioButton>(kVideo, QRect(7, 167, 50, 10))->setText("As video");
    output->addButton(Item<QRadioButton>(kSingleFiles));
    output->addButton(Item<QRadioButton>(kVideo));
    AddItem<QLabel>(kTooLarge, QRect(60, 168, 110, 8))->setText("(image resolution too large)");
    AddItem<QLabel>(kReplayLabel, QRect(7, 184, 150, 8))->setText("Video frame rate for replay:");
    auto* replay = new QButtonGroup(window);
    AddItem<QRadioButton>(kSynchronised, QRect(7, 195, 150, 10))->setText("Synchronized to recording time");
    AddItem<QRadioButton>(kUserRate, QRect(7, 208, 70, 10))->setText("User selection");
    replay->addButton(Item<QRadioButton>(kSynchronised));
    replay->addButton(Item<QRadioButton>(kUserRate));
    auto* rate = AddItem<QComboBox>(kRate, QRect(80, 206, 60, 12));
    for (const char* item : kRateItems)
        rate->addItem(item);
    SetDroppedHeight(rate, rate->height() * 7);

    OnClicked(kDelayStart, [this](bool) { Presenter().Start(true); });
    OnClicked(kImmediateStart, [this](bool) { Presenter().Start(false); });
    OnClicked(kLogFile, [this](bool checked) { Presenter().OnLogFile(checked); });
    OnClicked(kFixedInterval, [this](bool) { Presenter().OnSpeedMode(1); });
    OnClicked(kFastest, [this](bool) { Presenter().OnSpeedMode(2); });
    for (int i = 0; i < 3; ++i)
        OnClicked(kFixed[i], [this, i](bool) { Presenter().OnFixedQuantity(i); });
    OnClicked(kSingleFiles, [this](bool) { Presenter().OnOutput(0x200); });
    OnClicked(kVideo, [this](bool) { Presenter().OnOutput(0x100); });
    OnClicked(kSynchronised, [this](bool) { Presenter().OnSynchronised(true); });
    OnClicked(kUserRate, [this](bool) { Presenter().OnSynchronised(false); });
    QObject::connect(rate, &QComboBox::activated, this, [this](int index) {
        Presenter().OnRate(index);
        Refresh();
    });
}

bool CPropertyTimeLapse::OnInitDialog()
{
    VykPropertyPage::OnInitDialog();
    if (!cmdProc_)
        return false;
    Presenter().OnInitDialog();
    Refresh();
    return true;
}

void CPropertyTimeLapse::UpdateControls()
{
    Presenter().UpdateControls();
    Refresh();
}

intptr_t CPropertyTimeLapse::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    if (msg == WM_CHECK_INTERVAL) {
        OnTimeChanged(reinterpret_cast<const C42EditInt*>(lParam));
        return 0;
    }
    // WM_NEW_DATA: the page keeps its own state.
    if (msg == WM_NEW_DATA)
        return 0;
    return VykPropertyPage::OnAppMessage(msg, wParam, lParam);
}

int CPropertyTimeLapse::FindTimeGroup(const C42EditInt* edit) const
{
    const struct {
        int group;
        std::initializer_list<int> ids;
    } groups[] = {{TimeLapsePresenter::kTotalTime, {2238, 2239, 2240, 2242}},
                  {TimeLapsePresenter::kInterval, {2235, 2236, 2237, 2241}},
                  {TimeLapsePresenter::kStartDelay, {2232, 2233, 2234}},
                  {TimeLapsePresenter::kCount, {kCount}},
                  {TimeLapsePresenter::kMaxCount, {kMaxCount}}};
    for (const auto& group : groups)
        for (int id : group.ids) {
            const auto* control = Item<C42EditInt>(id);
            if (control && (edit ? control == edit : control->HasFocus()))
                return group.group;
        }
    return 0;
}

std::uint32_t CPropertyTimeLapse::GroupValue(int group) const
{
    const auto value = [this](int id) { return static_cast<std::uint32_t>(std::max(Item<C42EditInt>(id)->Value().value, 0)); };
    const auto sum = [&value](const int* ids, int parts) {
        std::uint32_t ms = 0;
        for (int part = 0; part < parts; ++part)
            ms += value(ids[part]) * static_cast<std::uint32_t>(kMsPerPart[part]);
        return ms;
    };
    switch (group) {
    case TimeLapsePresenter::kTotalTime:
        return sum(kTotal, 4);
    case TimeLapsePresenter::kInterval:
        return sum(kInterval, 4);
    case TimeLapsePresenter::kStartDelay:
        return sum(kDelay, 3);
    case TimeLapsePresenter::kCount:
        return value(kCount);
    default:
        return value(kMaxCount);
    }
}

void CPropertyTimeLapse::OnTimeChanged(const C42EditInt* edit)
{
    const int group = FindTimeGroup(edit);
    if (group == 0)
        return;
    Presenter().OnTimeChanged(group, GroupValue(group));
    Refresh();
}

void CPropertyTimeLapse::ShowTime(const int (&ids)[4], std::uint32_t ms, bool placeholder)
{
    for (int part = 0; part < 4; ++part) {
        const auto unit = static_cast<std::uint32_t>(kMsPerPart[part]);
        const std::uint32_t whole = part == 0 ? ms / unit : ms % static_cast<std::uint32_t>(kMsPerPart[part - 1]) / unit;
        Item<C42EditInt>(ids[part])->SetValue(placeholder ? -1 : static_cast<int>(whole));
    }
}

void CPropertyTimeLapse::Refresh()
{
    if (!Window())
        return;
    const TimeLapseValues& values = Presenter().Values();
    const TimeLapseView& view = Presenter().View();
    const std::uint32_t delay = values.startDelay;
    Item<C42EditInt>(kDelay[0])->SetValue(static_cast<int>(delay / 3600000));
    Item<C42EditInt>(kDelay[1])->SetValue(static_cast<int>(delay % 3600000 / 60000));
    Item<C42EditInt>(kDelay[2])->SetValue(static_cast<int>(delay % 60000 / 1000));
    ShowTime(kTotal, values.totalTime, view.totalPlaceholder);
    ShowTime(kInterval, values.interval, view.intervalPlaceholder);
    Item<C42EditInt>(kCount)->SetValue(view.countPlaceholder ? -1 : values.count);
    Item<C42EditInt>(kMaxCount)->SetValue(values.maxCount);

    for (int id : {kCount, kCountLabel})
        DlgItem(id)->setEnabled(view.countEnabled);
    DlgItem(kTotalLabel)->setEnabled(view.totalEnabled);
    for (int i = 0; i < 4; ++i) {
        DlgItem(kTotal[i])->setEnabled(view.totalEnabled);
        DlgItem(kTotalUnits[i])->setEnabled(view.totalEnabled);
        DlgItem(kInterval[i])->setEnabled(view.intervalEnabled);
        DlgItem(kIntervalUnits[i])->setEnabled(view.intervalEnabled);
    }
    for (int id : {kIntervalLabel, kFixed[2]})
        DlgItem(id)->setEnabled(view.intervalEnabled);
    DlgItem(kVideo)->setEnabled(view.videoEnabled);
    DlgItem(kFastest)->setEnabled(view.fastestEnabled);
    DlgItem(kTooLarge)->setVisible(view.tooLargeShown);
    for (int id : {kReplayLabel, kSynchronised, kUserRate})
        DlgItem(id)->setEnabled(view.replayEnabled);
    DlgItem(kRate)->setEnabled(view.rateListEnabled);

    const struct {
        int id;
        bool checked;
    } checks[] = {{kVideo, values.output == 0x100},
                  {kSingleFiles, values.output != 0x100},
                  {kFastest, values.speedMode == 2},
                  {kFixedInterval, values.speedMode != 2},
                  {kFixed[0], values.fixedQuantity == 0},
                  {kFixed[1], values.fixedQuantity == 1},
                  {kFixed[2], values.fixedQuantity == 2},
                  {kSynchronised, values.replaySynchronised},
                  {kUserRate, !values.replaySynchronised},
                  {kLogFile, values.logFile}};
    for (const auto& check : checks) {
        auto* button = Item<QAbstractButton>(check.id);
        const QSignalBlocker block(button);
        button->setChecked(check.checked);
    }
    auto* rate = Item<QComboBox>(kRate);
    const QSignalBlocker block(rate);
    rate->setCurrentIndex(view.rateIndex);
}
