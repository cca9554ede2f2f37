#include "camaccess/api/CKamera.h"
#include "camaccess/api/CKameraManager.h"

#include <algorithm>
#include <vector>

namespace vyk::lumbrix {

namespace {

// Blocks 1 and 501 are read and set in the manager's context whatever the camera id.
bool GlobalBlock(std::uint32_t idLo, std::uint32_t idHi, std::int32_t id)
{
    const std::int32_t block = NormalizeBvParameterId(id);
    return (idLo == 0 && idHi == 0) || block == 1 || block == 501;
}

struct BlockCounts {
    std::int32_t integers = 0;
    std::int32_t doubles = 0;
};

BlockCounts CountsOf(CBildverarbeitung& context, std::int32_t id)
{
    BlockCounts counts;
    context.GetBvParameter(id, nullptr, &counts.integers, nullptr, &counts.doubles);
    return counts;
}

// The values of a list the client hands in, as many as the block holds; none for a null list.
template <typename T>
std::vector<T> Copied(const T* list, std::int32_t count)
{
    return list ? std::vector<T>(list, list + std::max(count, 0)) : std::vector<T>{};
}

// The facade is handed null for a list the client left out.
template <typename T>
T* OrNull(std::vector<T>& values, const T* list)
{
    return list ? values.data() : nullptr;
}

std::int32_t SetInto(CBildverarbeitung& context, BvParameterCache& cache, std::int32_t id, const std::int32_t* values,
                     const double* reals)
{
    const BlockCounts counts = CountsOf(context, id);
    if (id == 1002 || id == 1003) {
        std::vector<std::int32_t> integers = Copied(values, counts.integers);
        std::vector<double> doubles = Copied(reals, counts.doubles);
        return context.SetBvParameter(id, OrNull(integers, values), OrNull(doubles, reals));
    }
    cache.Set(id, values, counts.integers, reals, counts.doubles);
    return 0;
}

}  // namespace

std::int32_t CKameraManager::GetBvParameter(std::uint32_t idLo, std::uint32_t idHi, std::int32_t id,
                                            std::int32_t* values, std::int32_t* valueCount, double* reals,
                                            std::int32_t* realCount)
{
    if (!(values && reals) && (!valueCount || !realCount)) {
        return 2;
    }
    const auto answer = [&](CBildverarbeitung& context) {
        return context.GetBvParameter(id, values, valueCount, reals, realCount);
    };
    if (GlobalBlock(idLo, idHi, id)) {
        return WithOfflineContext(answer);
    }
    CKamera* camera = Kamera(idLo, idHi);
    return camera ? answer(camera->Processing()) : 9;
}

std::int32_t CKameraManager::SetBvParameter(std::uint32_t idLo, std::uint32_t idHi, std::int32_t id,
                                            std::int32_t cacheNumber, const std::int32_t* values, const double* reals)
{
    if (GlobalBlock(idLo, idHi, id)) {
        return WithOfflineContext(
            [&](CBildverarbeitung& context) { return SetInto(context, m_parameterCache, id, values, reals); });
    }
    CKamera* camera = Kamera(idLo, idHi);
    if (!camera) {
        return 9;
    }
    // The number is taken unsigned: a negative one is as far out of range as 40.
    const bool numbered = static_cast<std::uint32_t>(cacheNumber) < CKamera::kParameterCaches;
    BvParameterCache* cache = numbered ? camera->ParameterCache(cacheNumber) : nullptr;
    return cache ? SetInto(camera->Processing(), *cache, id, values, reals) : 2;
}

void CKameraManager::ApplyCachedParameters(std::int32_t id)
{
    BlockCounts cached;
    if (m_parameterCache.Find(id, &cached.integers, &cached.doubles) < 0) {
        return;
    }
    WithOfflineContext([&](CBildverarbeitung& context) {
        const BlockCounts block = CountsOf(context, id);
        // Values beyond the entry's counts keep what the block holds.
        std::vector<std::int32_t> integers(static_cast<std::size_t>(std::max({cached.integers, block.integers, 0})));
        std::vector<double> doubles(static_cast<std::size_t>(std::max({cached.doubles, block.doubles, 0})));
        context.GetBvParameter(id, integers.data(), nullptr, doubles.data(), nullptr);
        m_parameterCache.Get(id, integers.data(), &cached.integers, doubles.data(), &cached.doubles);
        return context.SetBvParameter(id, integers.data(), doubles.data());
    });
}

}  // namespace vyk::lumbrix
