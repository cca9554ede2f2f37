// The arithmetic of the peak iterations' row form over the lanes of an instruction set. Included
// once per set, inside that set's namespace, after its lane type L and with VYK_PEAK_TARGET naming
// its target, so that one body serves every width (no include guard on purpose). Every lane
// computes what the per-cell form computes for its site, step for step in the same precision.

// The ratio estimate: equal neighbours of the other colour scale the value's bend by it, else
// the mean of the ratios whose divisor is positive; p1 where no divisor is. p5 and p6 are
// samples (never negative). A quotient without a positive divisor is formed and not taken.
[[VYK_PEAK_TARGET]] inline L::F Ratio(L::I p1, L::I p2, L::I p3, L::I p4, L::I p5, L::I p6)
{
    const L::I zero = L::Int(0);
    const L::F centre = L::Float(p4), f6 = L::Float(p6), none = L::Real(0.0f), one = L::Real(1.0f);
    const L::M first = L::Greater(p5, zero), second = L::Greater(p6, zero), any = L::Or(first, second);
    // A ratio without a divisor adds 0, which leaves the other one's sum as it is.
    const L::F a = L::Pick(first, L::Div(L::Float(L::Sub(p2, p5)), L::Float(p5)), none);
    const L::F b = L::Pick(second, L::Div(L::Float(L::Sub(p3, p6)), f6), none);
    const L::F n = L::Add(L::Pick(first, one, none), L::Pick(second, one, none));
    const L::F apart = L::Add(centre, L::Div(L::Mul(centre, L::Add(a, b)), n));
    const L::I bend = L::Sub(L::Add(p2, p3), L::Add(p6, p6));
    const L::F level = L::Add(f6, L::Div(L::Mul(centre, L::Float(bend)), L::Float(L::Add(p6, p6))));
    return L::Pick(any, L::Pick(L::Equal(p5, p6), level, apart), L::Float(p1));
}

// A direction's estimate of the form: the bends against the mark threshold decide between p1,
// the estimate and the estimate of the mirrored neighbourhood, negated.
template <gravimund::demosaic::PeakEstimate kForm>
[[VYK_PEAK_TARGET]] inline L::F Estimate(L::I p1, L::I p2, L::I p3, L::I p4, L::I p5, L::I p6, L::I mark)
{
    using gravimund::demosaic::PeakEstimate;
    if constexpr (kForm == PeakEstimate::Ratio) {
        return Ratio(p1, p2, p3, p4, p5, p6);
    } else {
        const L::I zero = L::Int(0);
        const L::I k1 = L::Sub(L::Add(p2, p3), L::Add(p1, p1)), k2 = L::Sub(L::Add(p5, p6), L::Add(p4, p4));
        const L::M within1 = L::NotGreater(L::Abs(k1), mark), within2 = L::NotGreater(L::Abs(k2), mark);
        L::M flat, opposite;
        if constexpr (kForm == PeakEstimate::SignTested) {
            flat = L::Or(within1, within2);
            opposite = L::Xor(L::Greater(k1, zero), L::Greater(k2, zero));
        } else {
            const L::I below = L::Sub(zero, mark);
            flat = L::And(within1, within2);
            opposite = L::Or(L::And(L::Greater(below, k1), L::Greater(k2, mark)),
                             L::And(L::Greater(k1, mark), L::Greater(below, k2)));
        }
        const L::I q1 = L::Pick(opposite, L::Sub(zero, p1), p1);
        const L::I q2 = L::Pick(opposite, L::Sub(zero, p2), p2);
        const L::I q3 = L::Pick(opposite, L::Sub(zero, p3), p3);
        L::F estimate;
        if constexpr (kForm == PeakEstimate::CaseTestedSum) {
            const L::I sum = L::Add(p5, p6);
            const L::F divisor = L::Float(L::Pick(L::Equal(sum, zero), L::Int(1), sum));
            estimate = L::Div(L::Mul(L::Float(p4), L::Float(L::Add(q2, q3))), divisor);
        } else {
            estimate = Ratio(q1, q2, q3, p4, p5, p6);
        }
        return L::Pick(flat, L::Float(p1), L::Pick(opposite, L::Negated(estimate), estimate));
    }
}

// What the per-cell forms return: the value where an estimate comes within the change
// threshold (when the rule keeps it), else the damped closest estimate (a later one only when
// strictly closer), truncated and clamped.
template <int kSpacing, gravimund::demosaic::PeakEstimate kForm>
[[VYK_PEAK_TARGET]] inline L::I Recomputed(const gravimund::demosaic::PeakRule& rule,
                                           const gravimund::demosaic::PeakSites& sites, std::ptrdiff_t at,
                                           const L::Block& block, L::I value)
{
    const L::I mark = L::Int(rule.markThreshold);
    const L::F v = L::Float(value), threshold = L::Real(static_cast<float>(rule.changeThreshold));
    const uint16_t* const c = sites.value + at;
    const uint16_t* const o = sites.other + at;
    const L::I centre = L::Load<kSpacing>(o, block);
    L::F best = L::Real(0.0f), bestDistance = L::Real(0.0f);
    L::M keep = L::None();
    for (int i = 0; i < sites.directions; ++i) {
        const std::ptrdiff_t s = sites.valueSteps[i], t = sites.otherSteps[i];
        const L::F e = Estimate<kForm>(value, L::Load<kSpacing>(c + s, block),
                                       L::Load<kSpacing>(c - s, block), centre,
                                       L::Load<kSpacing>(o + t, block),
                                       L::Load<kSpacing>(o - t, block), mark);
        const L::F distance = L::Abs(L::Sub(v, e));
        keep = L::Or(keep, L::Less(distance, threshold));
        if (i == 0) {
            best = e;
            bestDistance = distance;
        } else {
            const L::M closer = L::Less(distance, bestDistance);
            best = L::Pick(closer, e, best);
            bestDistance = L::Pick(closer, distance, bestDistance);
        }
    }
    const L::F damped =
        L::Add(L::Mul(L::Real(1.0f - rule.damping), best), L::Mul(L::Real(rule.damping), v));
    const L::I truncated = L::Truncated(damped);
    const L::I minimum = L::Int(rule.minimum), maximum = L::Int(rule.maximum);
    const L::I result =
        L::Pick(L::Greater(minimum, truncated), minimum, L::Pick(L::Greater(truncated, maximum), maximum, truncated));
    return rule.kept ? L::Pick(keep, value, result) : result;
}

// A block where no site moved is a copy of the read values and costs the change test only.
template <int kSpacing, gravimund::demosaic::PeakEstimate kForm>
[[VYK_PEAK_TARGET]] void Row(const gravimund::demosaic::PeakRule& rule, const gravimund::demosaic::PeakSites& sites)
{
    const L::I change = L::Int(rule.changeThreshold), limit = L::Int(sites.markLimit);
    for (int k = 0; k < sites.count; k += L::kLanes) {
        const L::Block block = L::BlockOf<kSpacing>(sites.count - k);
        const std::ptrdiff_t at = std::ptrdiff_t{kSpacing} * k;
        const L::I value = L::Load<kSpacing>(sites.value + at, block);
        const L::M moved =
            sites.marks != nullptr
                ? L::Greater(L::Load<kSpacing>(sites.marks + at, block), limit)
                : L::Greater(L::Abs(L::Sub(L::Load<kSpacing>(sites.write + at, block), value)), change);
        const L::M recompute = L::And(moved, block.lanes);
        const L::I out = L::Any(recompute)
                             ? L::Pick(recompute, Recomputed<kSpacing, kForm>(rule, sites, at, block, value), value)
                             : value;
        L::Store<kSpacing>(sites.write + at, out, block);
    }
}

// 030's single-precision estimate of green at the red or blue samples p along s, truncated and
// saturated to int: the least-squares colour ratio of the flatter colour times the sample.
[[VYK_PEAK_TARGET]] inline L::I SingleEstimate(const uint16_t* p, std::ptrdiff_t s, const L::Block& block)
{
    const L::I ai = L::Load<2>(p, block), g1i = L::Load<2>(p - s, block), g2i = L::Load<2>(p + s, block);
    const L::I c1i = L::Load<2>(p - 2 * s, block), c2i = L::Load<2>(p + 2 * s, block);
    const L::M steep = L::Greater(L::Abs(L::Sub(g2i, g1i)), L::Max(L::Abs(L::Sub(ai, c1i)), L::Abs(L::Sub(ai, c2i))));
    const L::F a = L::Float(ai), g1 = L::Float(g1i), g2 = L::Float(g2i), c1 = L::Float(c1i), c2 = L::Float(c2i);
    const L::F two = L::Real(2.0f), four = L::Real(4.0f), d = L::Add(g1, g2);
    const L::F steepDenominator =
        L::Add(L::Add(L::Add(L::Mul(c1, c1), L::Mul(L::Mul(L::Real(6.0f), a), a)), L::Mul(c2, c2)),
               L::Mul(L::Mul(two, a), L::Add(c1, c2)));
    const L::F steepNumerator =
        L::Add(L::Add(L::Mul(L::Mul(four, a), d), L::Mul(L::Mul(two, g1), c1)), L::Mul(L::Mul(two, g2), c2));
    const L::F flatDenominator = L::Mul(
        two, L::Add(L::Add(L::Mul(g1, L::Add(a, c1)), L::Mul(a, d)), L::Mul(g2, L::Add(a, c2))));
    const L::F flatNumerator = L::Add(L::Mul(four, L::Add(L::Mul(g1, g1), L::Mul(g2, g2))), L::Mul(d, d));
    const L::F numerator = L::Pick(steep, steepNumerator, flatNumerator);
    const L::F denominator = L::Pick(steep, steepDenominator, flatDenominator);
    const L::F fallback = L::Pick(L::Greater(ai, L::Int(0)), L::Div(L::Float(L::Add(g1i, g2i)), L::Mul(two, a)),
                                  L::Real(1.0f));
    const L::F ratio = L::Pick(L::NotEqual(denominator, L::Real(0.0f)), L::Div(numerator, denominator), fallback);
    return L::Truncated(L::Mul(ratio, a));
}

// 037's estimate at the red or blue samples p along s: 030's fit with every sample lifted by 128
// and the centre pair counted twice, lowered again, truncated and clamped. One division of the
// picked numerator and denominator, as the per-cell form divides.
[[VYK_PEAK_TARGET]] inline L::I LiftedEstimate(const uint16_t* p, std::ptrdiff_t s, const L::Block& block,
                                              L::I minimum, L::I maximum)
{
    const L::I ai = L::Load<2>(p, block), g1i = L::Load<2>(p - s, block), g2i = L::Load<2>(p + s, block);
    const L::I c1i = L::Load<2>(p - 2 * s, block), c2i = L::Load<2>(p + 2 * s, block);
    const L::M steep = L::Greater(L::Abs(L::Sub(g2i, g1i)), L::Max(L::Abs(L::Sub(ai, c1i)), L::Abs(L::Sub(ai, c2i))));
    const L::F lift = L::Real(128.0f);
    const L::F a = L::Add(L::Float(ai), lift), g1 = L::Add(L::Float(g1i), lift), g2 = L::Add(L::Float(g2i), lift);
    const L::F c1 = L::Add(L::Float(c1i), lift), c2 = L::Add(L::Float(c2i), lift);
    const L::F two = L::Real(2.0f), four = L::Real(4.0f), d = L::Add(g1, g2);
    const L::F ac1 = L::Add(a, c1), ac2 = L::Add(a, c2);
    const L::F crossed =
        L::Mul(two, L::Add(L::Add(L::Mul(L::Mul(two, a), d), L::Mul(g1, ac1)), L::Mul(g2, ac2)));
    const L::F steepDenominator =
        L::Add(L::Add(L::Mul(L::Mul(L::Real(8.0f), a), a), L::Mul(ac1, ac1)), L::Mul(ac2, ac2));
    const L::F flatNumerator =
        L::Add(L::Add(L::Mul(L::Mul(two, d), d), L::Mul(L::Mul(four, g1), g1)), L::Mul(L::Mul(four, g2), g2));
    const L::F e = L::Div(L::Pick(steep, crossed, flatNumerator), L::Pick(steep, steepDenominator, crossed));
    const L::I t = L::Truncated(L::Sub(L::Mul(a, e), lift));
    return L::Pick(L::Greater(minimum, t), minimum, L::Pick(L::Greater(t, maximum), maximum, t));
}

template <bool kLifted>
[[VYK_PEAK_TARGET]] inline L::I GreenEstimate(const uint16_t* p, std::ptrdiff_t s, const L::Block& block,
                                             [[maybe_unused]] L::I minimum, [[maybe_unused]] L::I maximum)
{
    if constexpr (kLifted)
        return LiftedEstimate(p, s, block, minimum, maximum);
    else
        return SingleEstimate(p, s, block);
}

// The rule's green estimates of count red or blue samples p, p + 2, ... (mosaic row stride cols)
// into rowEstimate and columnEstimate at the same spacing. The index of the last site with
// estimates of its own and its column estimate, or -1.
template <bool kLifted, bool kFlatMean>
[[VYK_PEAK_TARGET]] inline int GreenEstimates(const gravimund::demosaic::GreenRule& rule, const uint16_t* p,
                                              std::ptrdiff_t cols, uint16_t* rowEstimate, uint16_t* columnEstimate,
                                              int count, int& lastColumn)
{
    const L::I minimum = L::Int(rule.minimum), maximum = L::Int(rule.maximum);
    int last = -1;
    for (int k = 0; k < count; k += L::kLanes) {
        const L::Block block = L::BlockOf<2>(count - k);
        const uint16_t* const q = p + 2 * k;
        L::I row, column;
        if constexpr (kFlatMean) {
            const L::I h = L::Add(L::Load<2>(q - 1, block), L::Load<2>(q + 1, block));
            const L::I v = L::Add(L::Load<2>(q - cols, block), L::Load<2>(q + cols, block));
            const L::M flat = L::Greater(L::Int(rule.threshold), L::Abs(L::Sub(h, v)));
            const L::I mean = L::ShiftRight2(L::Add(h, v));
            row = column = mean;
            const L::M estimated = L::And(L::Not(flat), block.lanes);
            if (L::Any(estimated)) {
                row = L::Pick(flat, mean, GreenEstimate<kLifted>(q, 1, block, minimum, maximum));
                column = L::Pick(flat, mean, GreenEstimate<kLifted>(q, cols, block, minimum, maximum));
                const int lane = L::LastLane(estimated);
                last = k + lane;
                lastColumn = L::Lane(column, lane);
            }
        } else {
            row = GreenEstimate<kLifted>(q, 1, block, minimum, maximum);
            column = GreenEstimate<kLifted>(q, cols, block, minimum, maximum);
            if (count - k <= L::kLanes) {
                last = count - 1;
                lastColumn = L::Lane(column, last - k);
            }
        }
        L::Store<2>(rowEstimate + 2 * k, row, block);
        L::Store<2>(columnEstimate + 2 * k, column, block);
    }
    return last;
}

inline int GreenEstimatesOf(const gravimund::demosaic::GreenRule& rule, const uint16_t* p, std::ptrdiff_t cols,
                            uint16_t* rowEstimate, uint16_t* columnEstimate, int count, int& lastColumn)
{
    if (rule.lifted)
        return rule.flatMean ? GreenEstimates<true, true>(rule, p, cols, rowEstimate, columnEstimate, count, lastColumn)
                             : GreenEstimates<true, false>(rule, p, cols, rowEstimate, columnEstimate, count, lastColumn);
    return rule.flatMean ? GreenEstimates<false, true>(rule, p, cols, rowEstimate, columnEstimate, count, lastColumn)
                         : GreenEstimates<false, false>(rule, p, cols, rowEstimate, columnEstimate, count, lastColumn);
}

template <int kSpacing>
void RowOfSpacing(const gravimund::demosaic::PeakRule& rule, const gravimund::demosaic::PeakSites& sites)
{
    using gravimund::demosaic::PeakEstimate;
    switch (rule.estimate) {
    case PeakEstimate::Ratio:
        return Row<kSpacing, PeakEstimate::Ratio>(rule, sites);
    case PeakEstimate::SignTested:
        return Row<kSpacing, PeakEstimate::SignTested>(rule, sites);
    case PeakEstimate::CaseTested:
        return Row<kSpacing, PeakEstimate::CaseTested>(rule, sites);
    case PeakEstimate::CaseTestedSum:
        return Row<kSpacing, PeakEstimate::CaseTestedSum>(rule, sites);
    }
}

inline void PeakRowOf(const gravimund::demosaic::PeakRule& rule, const gravimund::demosaic::PeakSites& sites)
{
    if (sites.spacing == 2)
        RowOfSpacing<2>(rule, sites);
    else
        RowOfSpacing<1>(rule, sites);
}
