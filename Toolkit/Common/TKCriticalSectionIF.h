#pragma once

// The toolkit's abstract lock: each successful Enter or TryEnter is matched by one Leave.
class TKCriticalSectionIF {
public:
    virtual int Enter() = 0;
    virtual int TryEnter() = 0;
    virtual int Leave() = 0;
    virtual ~TKCriticalSectionIF() = default;

protected:
    TKCriticalSectionIF() = default;
    TKCriticalSectionIF(const TKCriticalSectionIF&) = delete;
    TKCriticalSectionIF& operator=(const TKCriticalSectionIF&) = delete;
};
