/*
 * Pairs one Enter with one Leave over an object's lifetime, testing for null at both ends.
 */
#include "Toolkit/Common/TKCriticalSectionAutoBlock.h"

TKCriticalSectionAutoBlock::TKCriticalSectionAutoBlock(TKCriticalSectionIF* lock) : m_lock(lock)
{
    if (m_lock) {
        m_lock->Enter();
    }
}

TKCriticalSectionAutoBlock::~TKCriticalSectionAutoBlock()
{
    if (m_lock) {
        m_lock->Leave();
    }
}
