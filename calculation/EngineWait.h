// A wait of an engine's thread that a stop cannot cut short: a cleanup
// waiting for what it killed to end, where the kernel holds one of those
// processes (in an uninterruptible wait) for as long as it likes. An object
// that lives for the wait marks it on whatever thread it is made; only the
// waits of an engine's thread are watched, by its gateway, which then does
// not wait for that thread to end when the engine stops (GGateway).
#pragma once

class EngineWait {
public:
    EngineWait();
    ~EngineWait();
    EngineWait(const EngineWait&) = delete;
    EngineWait& operator=(const EngineWait&) = delete;

    // Told, on the thread it watches, as each wait of that thread begins and
    // ends.
    class Watcher {
    public:
        virtual void waitBegins() = 0;
        virtual void waitEnds() = 0;

    protected:
        ~Watcher() = default;
    };
    // Watches the calling thread's waits from now on; null for none.
    static void watchThisThread(Watcher* watcher);

private:
    Watcher* watcher_;
};
