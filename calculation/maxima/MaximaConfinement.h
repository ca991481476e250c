// The kernel's confinement of the programs the engine starts (Maxima, and
// gnuplot for its plots): a Landlock ruleset built by the editor before the
// start, and entered by the child between fork and exec together with no new
// privileges and a filter of the sockets it may open. Whatever the child
// runs later stays inside. Where the kernel has no Landlock no ruleset is
// built and the program runs unconfined; the caller tells the user.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct sock_filter;

class MaximaConfinement {
public:
    struct Rules {
        // Files and folders whose programs may be run (and read).
        QStringList executable;
        // Files and folders that may be read.
        QStringList readable;
        // Folders where files may be made, written, renamed and removed.
        QStringList writable;
        // Device files that may be read and written (/dev/null).
        QStringList devices;
        // The one TCP port that may be connected to; 0 for none. No TCP
        // port may be bound.
        quint16 connectPort = 0;
    };

    explicit MaximaConfinement(const Rules& rules);
    ~MaximaConfinement();
    MaximaConfinement(const MaximaConfinement&) = delete;
    MaximaConfinement& operator=(const MaximaConfinement&) = delete;

    // True when the ruleset is built and the child will enter it.
    bool isActive() const { return ruleset_ >= 0; }
    // Why the program runs unconfined, in plain words; empty when active.
    QString reason() const { return reason_; }
    // The Landlock version the ruleset was built for (0 without one).
    int abi() const { return abi_; }

    // In the child between fork and exec: only async-signal-safe calls.
    // False when the confinement could not be entered; the child must then
    // not go on to exec.
    bool enter() const noexcept;

    // The exit status of a child that could not enter its confinement.
    static constexpr int kNotEnteredExit = 121;

    // The system's folders a confined program reads: its libraries, data and
    // settings, and the kernel's views of the process and the machine. None
    // of them holds the user's files.
    static QStringList systemFolders();

    // The Landlock version the kernel offers, 0 for none.
    static int kernelAbi();
    // Tests stand for another kernel: the version the probe returns is used
    // instead of the kernel's, 0 meaning no Landlock; null restores the
    // kernel's. A new probe is a new system: it is told of again.
    using AbiProbe = int (*)();
    static void setAbiProbe(AbiProbe probe);
    // True once per program run (and per probe): the first start that runs
    // unconfined, which the user is told of.
    static bool firstUnconfinedStart();

private:
    bool build(const Rules& rules);
    bool addPath(const QString& path, unsigned long long access, unsigned long long handled);

    int ruleset_ = -1;
    int abi_ = 0;
    QString reason_;
    // The socket filter, made here since the child may not allocate.
    std::vector<sock_filter> filter_;
};
