// The kernel's confinement of the programs the engine starts (Maxima, and
// gnuplot for its plots): a Landlock ruleset built by the editor before the
// start, and entered by the child between fork and exec together with no new
// privileges, a filter of system calls, a network and processes of its own,
// limits on its processes and memory, and a process group of its own below
// two keepers, out of its reach, that end it all with the editor
// (MaximaKeeper). It keeps no descriptor of the editor's but its standard
// three. Whatever the child runs
// later stays inside. Where the kernel has no Landlock no ruleset is built
// and the program runs unconfined; where it lets no user make a network of
// its own the program shares the machine's; the caller tells the user of
// either. A filter the kernel would refuse, or a kernel without filters,
// stops the start instead.
#pragma once

#include "calculation/maxima/confinement/MaximaKeeper.h"
#include "calculation/maxima/confinement/MaximaSystemCallFilter.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class MaximaControlGroup;
class MaximaOwnNetwork;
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
        // A network of its own with only a loopback, where the system has
        // one for this user (MaximaOwnNetwork); with listenPort set, the
        // child listens there and hands the socket to the editor.
        bool ownNetwork = false;
        quint16 listenPort = 0;
        // One of the writable folders, held in a memory file system of the
        // program's own of at most so many bytes and entries, mounted over
        // it in its mount namespace: only with a network of its own, whose
        // namespaces it shares. Empty for none.
        QString boundedFolder;
        quint64 mostFolderBytes = 0;
        quint64 mostFolderEntries = 0;
        // The most processes (threads included) of the program and all it
        // starts, and the most address space of each; 0 for no limit.
        int mostProcesses = 0;
        quint64 mostMemory = 0;
        // The largest file any of them may write; 0 for no limit.
        quint64 mostFileSize = 0;
        // A folder of the control group hierarchy the system delegates to
        // this user (MaximaControlGroup::delegation()), where the start gets
        // a group of its own that holds all its processes together to
        // mostProcesses and to mostMemory; empty for none.
        QString controlGroup;
    };

    explicit MaximaConfinement(const Rules& rules);
    ~MaximaConfinement();
    MaximaConfinement(const MaximaConfinement&) = delete;
    MaximaConfinement& operator=(const MaximaConfinement&) = delete;

    // True when the ruleset is built and the child will enter it.
    bool isActive() const { return ruleset_ >= 0; }
    // True when the editor found, before any start, that the child could not
    // enter (failure() says why): the program must not start.
    bool stopsStart() const { return !refusal_.isEmpty(); }
    // Why the program runs unconfined, in plain words; empty when active.
    QString reason() const { return reason_; }
    // True when the child gets a network of its own.
    bool hasOwnNetwork() const { return network_ != nullptr; }
    // True when the child holds the bounded folder in a file system of its
    // own, which the editor reaches only through one of its processes.
    bool boundsFolder() const;
    // In the editor once the child has started: the socket it listens on in
    // its own network, or -1 (MaximaOwnNetwork::takeListener).
    int takeListener(int timeoutMs);
    // The Landlock version the ruleset was built for (0 without one).
    int abi() const { return abi_; }
    // The start's control group, where it has one; its processes are found
    // and ended through it.
    const MaximaControlGroup* group() const { return group_.get(); }
    // True when the program's signals to a process by its number reach its
    // own processes only: Landlock keeps them so from version 6; below it,
    // in the machine's network, the keeper the program runs below lets
    // through only those to the program's own group (signalsThroughKeeper());
    // in processes of its own, no other process has a number it can name.
    bool scopesSignals() const { return abi_ >= 6 || signalsThroughKeeper(); }
    // True when its keeper answers its signals to a process by number: where
    // Landlock does not scope them (before version 6) and no processes of its
    // own bound them.
    bool signalsThroughKeeper() const { return isActive() && signalsThroughKeeper_; }
    // True when its keeper makes its connections, to the one port it may
    // reach at this machine's loopback: in the machine's network, where no
    // network of its own bounds them and Landlock's rule, where the kernel
    // has one, names the port at every address.
    bool keeperConnects() const
    {
        return isActive() && reach_ == MaximaSystemCallFilter::Reach::ConnectsThroughKeeper;
    }

    // In the child between fork and exec: only async-signal-safe calls.
    // False when the confinement could not be entered; the child must then
    // not go on to exec, and has told the editor which step failed and why
    // (failure()). The child becomes the outer keeper of all it starts, its
    // child the inner one (MaximaKeeper): only the process below both
    // returns, to go on to exec, leading a process group of its own.
    bool enter() const noexcept;

    // The steps of entering that can fail, in their order.
    enum class Step : unsigned char {
        None,
        ControlGroup,
        UserNamespace,
        Network,
        WorkingFolder,
        Limits,
        Processes,
        Capabilities,
        NoNewPrivileges,
        Filter,
        Landlock,
    };
    // In the editor once a child ended without entering: the step that
    // failed and the system's reason, as a sentence.
    QString failure() const;
    // Tests make a step fail with that error in every child that enters;
    // Step::None restores the kernel's answers.
    static void setFailingStep(Step step, int error = 0);

    // In the editor once the child has started: lets it go. The keepers end
    // the program and all it started (MaximaKeeper), as they do when the
    // editor ends.
    void release();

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
    // Tests stand for another system call filter: the maker's program is
    // checked and installed in place of the shipped one; null restores it.
    using FilterMaker = std::vector<sock_filter> (*)();
    static void setFilterMaker(FilterMaker maker);

private:
    bool build(const Rules& rules);
    bool addPath(const QString& path, unsigned long long access, unsigned long long handled);
    void setLimits(const Rules& rules);
    // In the child: Landlock's rule for the bounded folder once it is
    // mounted, which opens the mounted folder, not the one below it.
    bool ruleForBoundedFolder() const noexcept;

    int ruleset_ = -1;
    int abi_ = 0;
    // What the writable folders may be done with, the bounded one's rule
    // too.
    unsigned long long writeAccess_ = 0;
    QString reason_;
    // The system call filter, made here since the child may not allocate;
    // the child's copy takes in the group it leads and its keepers
    // (enter()).
    mutable std::vector<sock_filter> filter_;
    // Whom the filter lets the program reach, and whether it hands the
    // program's signals to a process by number to the keeper.
    MaximaSystemCallFilter::Reach reach_ = MaximaSystemCallFilter::Reach::Connects;
    bool signalsThroughKeeper_ = false;
    // Whether the filter hands any call to the keeper: it is installed with
    // a listener, which the program hands the keeper.
    bool notices() const
    {
        return reach_ == MaximaSystemCallFilter::Reach::ConnectsThroughKeeper || signalsThroughKeeper_;
    }
    // Checks the filter and asks the kernel for filters; sets the refusal
    // where the start must stop.
    void checkFilter();
    // What the user reads of a confinement the editor found could not be
    // entered; empty otherwise. The child then fails at that step with the
    // error kept in failedError_.
    QString refusal_;
    bool refused_ = false;
    std::unique_ptr<MaximaOwnNetwork> network_;
    // The keepers' pipe and program, made and opened before any fork.
    MaximaKeeper keeper_;
    // The pipe a child that fails to enter writes its step and errno to; both
    // ends close at exec.
    int reportRead_ = -1;
    int reportWrite_ = -1;
    // What the child reported, once read.
    mutable Step failedStep_ = Step::None;
    mutable int failedError_ = 0;
    // Writes the report; in the child, and always false.
    bool failed(Step step, int error) const noexcept;
    // The limits as the child sets them; 0 for none.
    unsigned long long mostTasks_ = 0;
    unsigned long long mostAddressSpace_ = 0;
    unsigned long long mostFileSize_ = 0;
    // Made before any fork; the child moves into it first.
    std::unique_ptr<MaximaControlGroup> group_;
};
