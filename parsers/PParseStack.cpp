// The parses' own stack (see runOnOwnStack in PParseDepth.h): one region per
// thread, reserved on first use and touched only as deep as a parse goes, entered
// and left with swapcontext on the same thread. The sanitizers are told about
// each switch, or they would take the other stack's frames for a corrupted one.
#include "parsers/PParseDepth.h"

#include <exception>

#include <sys/mman.h>
#include <ucontext.h>

#if defined(__SANITIZE_ADDRESS__)
#define KX_ASAN_FIBERS 1
#endif
#if defined(__SANITIZE_THREAD__)
#define KX_TSAN_FIBERS 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KX_ASAN_FIBERS 1
#endif
#if __has_feature(thread_sanitizer)
#define KX_TSAN_FIBERS 1
#endif
#endif
#ifdef KX_ASAN_FIBERS
#include <sanitizer/common_interface_defs.h>
#endif
#ifdef KX_TSAN_FIBERS
#include <sanitizer/tsan_interface.h>
#endif

namespace kx_parse {

namespace {

// What stays on the stack beyond a parse: the pages a shallow parse touches.
constexpr std::size_t kKeptBytes = std::size_t(1) << 20;

struct OwnStack {
    void* base = nullptr;
    bool entered = false;
    ~OwnStack()
    {
        if (base)
            munmap(base, kOwnStackBytes);
    }
};

thread_local OwnStack ownStack;

struct Switch {
    ucontext_t caller;
    ucontext_t callee;
    const std::function<void()>* body = nullptr;
    std::exception_ptr error;
#ifdef KX_ASAN_FIBERS
    const void* callerBottom = nullptr;
    std::size_t callerSize = 0;
#endif
#ifdef KX_TSAN_FIBERS
    void* callerFiber = nullptr;
#endif
};

// makecontext passes int arguments only: the pointer comes in two halves.
void enter(unsigned low, unsigned high)
{
    Switch* s = reinterpret_cast<Switch*>((static_cast<std::uintptr_t>(high) << 32) | low);
#ifdef KX_ASAN_FIBERS
    __sanitizer_finish_switch_fiber(nullptr, &s->callerBottom, &s->callerSize);
#endif
    try {
        (*s->body)();
    } catch (...) {
        s->error = std::current_exception();
    }
#ifdef KX_ASAN_FIBERS
    // Leaving for good: no fake stack to keep.
    __sanitizer_start_switch_fiber(nullptr, s->callerBottom, s->callerSize);
#endif
#ifdef KX_TSAN_FIBERS
    __tsan_switch_to_fiber(s->callerFiber, 0);
#endif
    swapcontext(&s->callee, &s->caller);
}

} // namespace

std::ptrdiff_t& ownStackBudget()
{
    thread_local std::ptrdiff_t budget = 0;
    return budget;
}

void runOnOwnStack(const std::function<void()>& body)
{
    static_assert(sizeof(std::uintptr_t) <= 2 * sizeof(unsigned), "a pointer fits in two ints");
    if (ownStack.entered) {
        body();
        return;
    }
    if (!ownStack.base) {
        void* region = mmap(nullptr, kOwnStackBytes, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
        if (region == MAP_FAILED) {
            // No room for it: the thread's own stack, under its budget.
            body();
            return;
        }
        ownStack.base = region;
    }

    Switch s;
    s.body = &body;
    if (getcontext(&s.callee) != 0) {
        body();
        return;
    }
    s.callee.uc_stack.ss_sp = ownStack.base;
    s.callee.uc_stack.ss_size = kOwnStackBytes;
    s.callee.uc_link = &s.caller;
    const auto address = reinterpret_cast<std::uintptr_t>(&s);
    makecontext(&s.callee, reinterpret_cast<void (*)()>(&enter), 2,
                static_cast<unsigned>(address & 0xffffffffu), static_cast<unsigned>(address >> 32));

    ownStack.entered = true;
    ownStackBudget() = static_cast<std::ptrdiff_t>(kOwnStackBytes / 4 * 3);
#ifdef KX_TSAN_FIBERS
    s.callerFiber = __tsan_get_current_fiber();
    void* fiber = __tsan_create_fiber(0);
    __tsan_switch_to_fiber(fiber, 0);
#endif
#ifdef KX_ASAN_FIBERS
    void* fakeStack = nullptr;
    __sanitizer_start_switch_fiber(&fakeStack, ownStack.base, kOwnStackBytes);
#endif
    swapcontext(&s.caller, &s.callee);
#ifdef KX_ASAN_FIBERS
    __sanitizer_finish_switch_fiber(fakeStack, nullptr, nullptr);
#endif
#ifdef KX_TSAN_FIBERS
    __tsan_destroy_fiber(fiber);
#endif
    ownStackBudget() = 0;
    ownStack.entered = false;
    // The pages a deep parse touched go back; the top of the stack stays.
    madvise(ownStack.base, kOwnStackBytes - kKeptBytes, MADV_DONTNEED);
    if (s.error)
        std::rethrow_exception(s.error);
}

} // namespace kx_parse
