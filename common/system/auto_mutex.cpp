/*
 * Takes the mutex on construction and releases it on destruction only if it was taken.
 */
#include "common/system/auto_mutex.h"

AutoMutex::AutoMutex(NamedMutex& mutex) : mutex_(mutex), wait_(mutex_.Lock()) {}

// Members initialise in declaration order: own_ must exist before mutex_ refers to it and wait_
// locks it.
AutoMutex::AutoMutex(const std::wstring& name)
    : own_(std::make_unique<NamedMutex>(name)), mutex_(*own_), wait_(mutex_.Lock()) {}

AutoMutex::~AutoMutex() {
  if (held()) mutex_.Unlock();
}
