// The watcher of each thread's waits, kept per thread.
#include "calculation/EngineWait.h"

namespace {
thread_local EngineWait::Watcher* tWatcher = nullptr;
} // namespace

EngineWait::EngineWait() : watcher_(tWatcher)
{
    if (watcher_)
        watcher_->waitBegins();
}

EngineWait::~EngineWait()
{
    if (watcher_)
        watcher_->waitEnds();
}

void EngineWait::watchThisThread(Watcher* watcher)
{
    tWatcher = watcher;
}
