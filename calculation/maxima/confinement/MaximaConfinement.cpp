// Landlock through its three system calls, declared here rather than taken
// from <linux/landlock.h>: the headers a system ships may be older than its
// kernel, and the rights a kernel lacks are left out of the ruleset so that
// every version of the interface confines as much as it can.
#include "calculation/maxima/confinement/MaximaConfinement.h"

#include "calculation/maxima/confinement/MaximaAfterFork.h"
#include "calculation/maxima/confinement/MaximaControlGroup.h"
#include "calculation/maxima/confinement/MaximaOwnNetwork.h"
#include "calculation/maxima/confinement/MaximaSystemCallFilter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#ifdef __linux__
#include <csignal>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#else
struct sock_filter {};
#endif

namespace {

#ifdef __linux__

#ifndef SYS_landlock_create_ruleset
// The same numbers on every architecture (the unified system call table).
constexpr long SYS_landlock_create_ruleset = 444;
constexpr long SYS_landlock_add_rule = 445;
constexpr long SYS_landlock_restrict_self = 446;
#endif

// The ruleset's attribute as of version 6; an older kernel takes the shorter
// form as long as the fields it does not know are zero.
struct RulesetAttr {
    std::uint64_t handledFs;
    std::uint64_t handledNet;
    std::uint64_t scoped;
};

struct PathBeneathAttr {
    std::uint64_t allowed;
    std::int32_t parentFd;
} __attribute__((packed));

struct NetPortAttr {
    std::uint64_t allowed;
    std::uint64_t port;
};

constexpr unsigned kCreateRulesetVersion = 1U << 0;
constexpr int kRulePathBeneath = 1;
constexpr int kRuleNetPort = 2;

// Version 1.
constexpr std::uint64_t kExecute = 1ULL << 0;
constexpr std::uint64_t kWriteFile = 1ULL << 1;
constexpr std::uint64_t kReadFile = 1ULL << 2;
constexpr std::uint64_t kReadDir = 1ULL << 3;
constexpr std::uint64_t kRemoveDir = 1ULL << 4;
constexpr std::uint64_t kRemoveFile = 1ULL << 5;
constexpr std::uint64_t kMakeChar = 1ULL << 6;
constexpr std::uint64_t kMakeDir = 1ULL << 7;
constexpr std::uint64_t kMakeReg = 1ULL << 8;
constexpr std::uint64_t kMakeSock = 1ULL << 9;
constexpr std::uint64_t kMakeFifo = 1ULL << 10;
constexpr std::uint64_t kMakeBlock = 1ULL << 11;
constexpr std::uint64_t kMakeSym = 1ULL << 12;
// Version 2, 3 and 5.
constexpr std::uint64_t kRefer = 1ULL << 13;
constexpr std::uint64_t kTruncate = 1ULL << 14;
constexpr std::uint64_t kIoctlDev = 1ULL << 15;
// Version 4.
constexpr std::uint64_t kBindTcp = 1ULL << 0;
constexpr std::uint64_t kConnectTcp = 1ULL << 1;
// Version 6.
constexpr std::uint64_t kScopeAbstractUnixSocket = 1ULL << 0;
constexpr std::uint64_t kScopeSignal = 1ULL << 1;

// The rights a file (not a folder) can be given.
constexpr std::uint64_t kFileRights = kExecute | kWriteFile | kReadFile | kTruncate | kIoctlDev;

std::uint64_t handledFs(int abi)
{
    std::uint64_t rights = kExecute | kWriteFile | kReadFile | kReadDir | kRemoveDir | kRemoveFile | kMakeChar
                           | kMakeDir | kMakeReg | kMakeSock | kMakeFifo | kMakeBlock | kMakeSym;
    if (abi >= 2)
        rights |= kRefer;
    if (abi >= 3)
        rights |= kTruncate;
    if (abi >= 5)
        rights |= kIoctlDev;
    return rights;
}

int probeKernel()
{
    const long version = syscall(SYS_landlock_create_ruleset, nullptr, 0, kCreateRulesetVersion);
    return version > 0 ? int(version) : 0;
}

// Drops every capability, for good: the bounding set, so that no program
// run later gains one, the ambient set, and the sets held now. A child made
// in a user namespace of its own holds all of them there, and the editor's
// user may be root.
// The bounding set refuses a number the kernel does not know, and a
// process without the right to change it has none of its own to give.
bool dropCapabilities() noexcept
{
    for (unsigned long capability = 0; capability <= 63; ++capability)
        ::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
    ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
    return ::syscall(SYS_capset, &header, none) == 0;
}

// The tasks (threads included) the kernel counts against the user's limit
// on processes: all of the real user's, as /proc shows them now.
unsigned long long tasksOfUser()
{
    const QByteArray uid = QByteArray::number(uint(::getuid()));
    unsigned long long tasks = 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!entry.at(0).isDigit())
            continue;
        QFile status(QStringLiteral("/proc/%1/status").arg(entry));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        bool mine = false;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Uid:"))
                mine = line.mid(4).simplified().split(' ').value(0) == uid;
            else if (mine && line.startsWith("Threads:"))
                tasks += line.mid(8).trimmed().toULongLong();
        }
    }
    return tasks;
}

#else // not Linux

int probeKernel()
{
    return 0;
}

unsigned long long tasksOfUser()
{
    return 0;
}

#endif

std::atomic<MaximaConfinement::AbiProbe> gProbe{nullptr};
std::atomic<bool> gToldUnconfined{false};
// The step tests make fail, and with what error.
std::atomic<MaximaConfinement::Step> gFailingStep{MaximaConfinement::Step::None};
std::atomic<int> gFailingError{0};
std::atomic<MaximaConfinement::FilterMaker> gFilterMaker{nullptr};

// What the user reads of each step that failed.
const char* stepFailure(MaximaConfinement::Step step)
{
    switch (step) {
    case MaximaConfinement::Step::ControlGroup: return "It could not be put in a control group of its own";
    case MaximaConfinement::Step::UserNamespace: return "The user namespace could not be made";
    case MaximaConfinement::Step::Network: return "Its network of its own could not be made";
    case MaximaConfinement::Step::WorkingFolder: return "Its working folder could not be bounded";
    case MaximaConfinement::Step::Limits:
        return "The limits on its processes, memory and files could not be set";
    case MaximaConfinement::Step::Processes: return "Its processes of their own could not be made";
    case MaximaConfinement::Step::Capabilities: return "Its capabilities could not be dropped";
    case MaximaConfinement::Step::NoNewPrivileges:
        return "It could not be kept from gaining privileges (no new privileges)";
    case MaximaConfinement::Step::Filter: return "The system call filter could not be installed";
    case MaximaConfinement::Step::Landlock: return "Landlock's rules could not be entered";
    case MaximaConfinement::Step::None: break;
    }
    return "The step that failed is not known";
}

// What the user reads of a filter the kernel would refuse as malformed.
const char* const kMalformedFilter = "The system call filter is malformed";

} // namespace

QStringList MaximaConfinement::systemFolders()
{
    return {QStringLiteral("/usr"),   QStringLiteral("/etc"),   QStringLiteral("/lib"),
            QStringLiteral("/lib32"), QStringLiteral("/lib64"), QStringLiteral("/libx32"),
            QStringLiteral("/bin"),   QStringLiteral("/sbin"),  QStringLiteral("/opt"),
            QStringLiteral("/proc"),  QStringLiteral("/sys")};
}

int MaximaConfinement::kernelAbi()
{
    const AbiProbe probe = gProbe.load();
    return probe ? probe() : probeKernel();
}

void MaximaConfinement::setAbiProbe(AbiProbe probe)
{
    gProbe = probe;
    gToldUnconfined = false;
}

bool MaximaConfinement::firstUnconfinedStart()
{
    return !gToldUnconfined.exchange(true);
}

void MaximaConfinement::setFilterMaker(FilterMaker maker)
{
    gFilterMaker = maker;
}

void MaximaConfinement::setFailingStep(Step step, int error)
{
    gFailingError = error;
    gFailingStep = step;
}

MaximaConfinement::MaximaConfinement(const Rules& rules)
{
#ifdef __linux__
    // The child that writes the report places the keepers' descriptors at
    // their fixed numbers first, over whatever held them.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) == 0) {
        reportRead_ = report[0];
        reportWrite_ = MaximaKeeper::aboveKeepersDescriptors(report[1]);
        ::fcntl(reportRead_, F_SETFL, O_NONBLOCK);
    }
#endif
    // Without its keepers no program may start: nothing would end it.
    if (!MaximaKeeper::found()) {
        failedStep_ = Step::Processes;
        failedError_ = ENOENT;
        refused_ = true;
        refusal_ = QStringLiteral("%1: the program that keeps them, %2, was not found (looked for at %3).")
                       .arg(QLatin1String(stepFailure(Step::Processes)), QStringLiteral("tarvolin-keeper"),
                            MaximaKeeper::where());
    }
    if (rules.ownNetwork) {
        network_ = std::make_unique<MaximaOwnNetwork>(rules.listenPort);
        if (!rules.boundedFolder.isEmpty())
            network_->boundFolder(rules.boundedFolder, rules.mostFolderBytes, rules.mostFolderEntries);
    }
    setLimits(rules);
    if (!rules.controlGroup.isEmpty()) {
        group_ = std::make_unique<MaximaControlGroup>(rules.controlGroup, rules.mostMemory,
                                                      (unsigned long long)(std::max(rules.mostProcesses, 0)));
        if (!group_->isValid()) {
            failedStep_ = Step::ControlGroup;
            failedError_ = group_->error();
            refusal_ = QStringLiteral("%1: %2.").arg(QLatin1String(stepFailure(Step::ControlGroup)),
                                                     QString::fromLocal8Bit(std::strerror(failedError_)));
        }
    }
    abi_ = kernelAbi();
    if (abi_ <= 0) {
        abi_ = 0;
        reason_ = QStringLiteral("the system offers no Landlock");
        return;
    }
    if (!build(rules)) {
#ifdef __linux__
        if (ruleset_ >= 0)
            ::close(ruleset_);
#endif
        ruleset_ = -1;
        abi_ = 0;
    }
}

void MaximaConfinement::release()
{
    keeper_.release();
}

bool MaximaConfinement::boundsFolder() const
{
    return network_ && network_->boundedFolder();
}

int MaximaConfinement::takeListener(int timeoutMs)
{
    return network_ ? network_->takeListener(timeoutMs) : -1;
}

void MaximaConfinement::setLimits(const Rules& rules)
{
    // A user's limit on processes counts all of its tasks in the user
    // namespace the child is in: in a namespace of its own only the child's,
    // elsewhere every task of the user, which the limit must leave room for.
    if (rules.mostProcesses > 0)
        mostTasks_ = (rules.ownNetwork ? 0 : tasksOfUser()) + (unsigned long long)(rules.mostProcesses);
    mostAddressSpace_ = rules.mostMemory;
    mostFileSize_ = rules.mostFileSize;
#ifdef __linux__
    // A limit can only be lowered.
    rlimit now{};
    if (mostTasks_ && ::getrlimit(RLIMIT_NPROC, &now) == 0 && now.rlim_max != RLIM_INFINITY)
        mostTasks_ = std::min<unsigned long long>(mostTasks_, now.rlim_max);
    if (mostAddressSpace_ && ::getrlimit(RLIMIT_AS, &now) == 0 && now.rlim_max != RLIM_INFINITY)
        mostAddressSpace_ = std::min<unsigned long long>(mostAddressSpace_, now.rlim_max);
    if (mostFileSize_ && ::getrlimit(RLIMIT_FSIZE, &now) == 0 && now.rlim_max != RLIM_INFINITY)
        mostFileSize_ = std::min<unsigned long long>(mostFileSize_, now.rlim_max);
#endif
}

MaximaConfinement::~MaximaConfinement()
{
#ifdef __linux__
    for (int fd : {ruleset_, reportRead_, reportWrite_})
        if (fd >= 0)
            ::close(fd);
#endif
}

QString MaximaConfinement::failure() const
{
    if (!refusal_.isEmpty())
        return refusal_;
#ifdef __linux__
    // The child wrote before it ended; the pipe holds it whole.
    unsigned char record[1 + sizeof(int)];
    if (failedStep_ == Step::None && reportRead_ >= 0
        && ::read(reportRead_, record, sizeof record) == ssize_t(sizeof record)) {
        failedStep_ = Step(record[0]);
        std::memcpy(&failedError_, record + 1, sizeof(int));
    }
#endif
    if (failedStep_ == Step::None)
        return QStringLiteral("The step that failed did not say why.");
    return QStringLiteral("%1: %2.").arg(QLatin1String(stepFailure(failedStep_)),
                                         QString::fromLocal8Bit(std::strerror(failedError_)));
}

#ifdef __linux__

bool MaximaConfinement::build(const Rules& rules)
{
    const std::uint64_t handled = handledFs(abi_);
    RulesetAttr attr{handled, abi_ >= 4 ? (kBindTcp | kConnectTcp) : 0,
                     abi_ >= 6 ? (kScopeAbstractUnixSocket | kScopeSignal) : 0};
    ruleset_ = int(syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, 0));
    if (ruleset_ < 0) {
        reason_ = QStringLiteral("its confinement could not be set up (%1)")
                      .arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    const std::uint64_t read = kReadFile | kReadDir;
    const std::uint64_t write =
        read | kWriteFile | kRemoveDir | kRemoveFile | kMakeDir | kMakeReg | kRefer | kTruncate;
    writeAccess_ = write & handled;
    bool ok = true;
    for (const QString& path : rules.executable)
        ok = addPath(path, kExecute | read, handled) && ok;
    for (const QString& path : rules.readable)
        ok = addPath(path, read, handled) && ok;
    // The bounded folder's rule is added in the child, once the file system
    // is mounted over it (ruleForBoundedFolder): a rule is held by what the
    // path opens, and here it would open the folder on the disk beneath,
    // which the program must not write.
    for (const QString& path : rules.writable)
        if (!network_ || !network_->boundedFolder() || path != rules.boundedFolder)
            ok = addPath(path, write, handled) && ok;
    for (const QString& path : rules.devices)
        ok = addPath(path, kReadFile | kWriteFile | kTruncate, handled) && ok;
    if (!ok)
        return false;
    if (abi_ >= 4 && rules.connectPort != 0) {
        NetPortAttr port{kConnectTcp, rules.connectPort};
        if (syscall(SYS_landlock_add_rule, ruleset_, kRuleNetPort, &port, 0) != 0) {
            reason_ = QStringLiteral("its confinement could not be set up (the port: %1)")
                          .arg(QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
    }
    // Whom the filter lets it reach: a program with no port reaches no one;
    // in the machine's network its keeper makes its connections, on every
    // version. Landlock's rule on ports (from version 4) names a port, not
    // an address: it would let the program reach that port's number at any
    // address, this machine's and any other's, and stays only as a second
    // bound. A network of its own bounds every address itself.
    if (rules.connectPort == 0)
        reach_ = MaximaSystemCallFilter::Reach::None;
    else if (!rules.ownNetwork)
        reach_ = MaximaSystemCallFilter::Reach::ConnectsThroughKeeper;
    if (reach_ == MaximaSystemCallFilter::Reach::ConnectsThroughKeeper)
        keeper_.makeConnects(rules.connectPort);
    // Below Landlock 6 nothing but a number tells the program's processes
    // from the user's others, and in the machine's processes the program
    // could name any of them: the editor, and the keepers of a plot or a
    // compilation, whose numbers its filter cannot know. Its signals to a
    // process by number then go to its keeper, which sends those to its own
    // group and refuses the rest, as Landlock 6 would.
    signalsThroughKeeper_ = abi_ < 6 && !rules.ownNetwork;
    if (signalsThroughKeeper_)
        keeper_.answerSignals();
    checkFilter();
    return true;
}

void MaximaConfinement::checkFilter()
{
    // The kernel answers a malformed program and a missing filter alike
    // (EINVAL), so both are told apart here: either stops the start, since a
    // child that went on would run with Landlock's rules alone.
    const FilterMaker maker = gFilterMaker.load();
    if (refused_ || (!maker && !MaximaSystemCallFilter::exists()))
        return;
    filter_ = maker ? maker() : MaximaSystemCallFilter::program(false, reach_, signalsThroughKeeper_);
    const std::string problem = MaximaSystemCallFilter::problem(filter_);
    if (!problem.empty()) {
        failedError_ = EINVAL;
        refusal_ =
            QStringLiteral("%1: %2.").arg(QLatin1String(kMalformedFilter), QString::fromStdString(problem));
    } else if (const int error = MaximaSystemCallFilter::kernelLacksFilters(notices())) {
        failedError_ = error;
        refusal_ =
            QStringLiteral("%1: the system offers no system call filters (%2).")
                .arg(QLatin1String(stepFailure(Step::Filter)), QString::fromLocal8Bit(std::strerror(error)));
    }
    if (refusal_.isEmpty())
        return;
    failedStep_ = Step::Filter;
    refused_ = true;
}

bool MaximaConfinement::addPath(const QString& path, unsigned long long access, unsigned long long handled)
{
    // A folder a system does not have is no rule; the rules name every
    // place a system may keep its parts.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return true;
    PathBeneathAttr rule{access & handled, fd};
    if (!QFileInfo(path).isDir())
        rule.allowed &= kFileRights;
    const long added = syscall(SYS_landlock_add_rule, ruleset_, kRulePathBeneath, &rule, 0);
    const int error = errno;
    ::close(fd);
    if (added != 0) {
        reason_ = QStringLiteral("its confinement could not be set up (%1: %2)")
                      .arg(path, QString::fromLocal8Bit(strerror(error)));
        return false;
    }
    return true;
}

bool MaximaConfinement::ruleForBoundedFolder() const noexcept
{
    const char* folder = network_->boundedFolder();
    if (ruleset_ < 0 || !folder)
        return true;
    const int fd = ::open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    PathBeneathAttr rule{writeAccess_, fd};
    const bool added = syscall(SYS_landlock_add_rule, ruleset_, kRulePathBeneath, &rule, 0) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return added;
}

bool MaximaConfinement::failed(Step step, int error) const noexcept
{
    if (reportWrite_ >= 0) {
        unsigned char record[1 + sizeof(int)];
        record[0] = static_cast<unsigned char>(step);
        std::memcpy(record + 1, &error, sizeof(int));
        ssize_t written;
        do
            written = ::write(reportWrite_, record, sizeof record);
        while (written < 0 && errno == EINTR);
    }
    return false;
}

bool MaximaConfinement::enter() const noexcept
{
    // Each step in turn; a test's failing step fails as the kernel would.
    const Step failing = gFailingStep.load();
    auto fails = [&](Step step, bool ok) {
        if (failing == step) {
            errno = gFailingError.load();
            return true;
        }
        return !ok;
    };
    // A descriptor the editor holds open across exec (from the shell or
    // desktop that started it, or a library's) would reach the program past
    // Landlock, which rules only the opening of files. The child's own (the
    // report pipe, the listener's channel, Qt's pipes) close at exec anyway.
    MaximaAfterFork::closeDescriptors(3, true);
    ::setpgid(0, 0);
    // Before it forks anything: all it starts is born in its group.
    if (group_ && fails(Step::ControlGroup, group_->enter()))
        return failed(Step::ControlGroup, errno);
    if (network_) {
        const MaximaOwnNetwork::Entered entered = failing == Step::UserNamespace || failing == Step::Network
                                                      ? MaximaOwnNetwork::Entered::Yes
                                                      : network_->enter();
        if (fails(Step::UserNamespace, entered != MaximaOwnNetwork::Entered::NoUserNamespace))
            return failed(Step::UserNamespace, errno);
        if (fails(Step::Network, entered != MaximaOwnNetwork::Entered::NoNetwork))
            return failed(Step::Network, errno);
        // Before anything of the program's runs; Landlock's rule, added to the
        // ruleset the editor built, names the mounted folder.
        if (fails(Step::WorkingFolder, network_->mountBoundedFolder() && ruleForBoundedFolder()))
            return failed(Step::WorkingFolder, errno);
    }
    const rlimit tasks{rlim_t(mostTasks_), rlim_t(mostTasks_)};
    const rlimit space{rlim_t(mostAddressSpace_), rlim_t(mostAddressSpace_)};
    const rlimit files{rlim_t(mostFileSize_), rlim_t(mostFileSize_)};
    if (fails(Step::Limits, (!mostTasks_ || ::setrlimit(RLIMIT_NPROC, &tasks) == 0)
                                && (!mostAddressSpace_ || ::setrlimit(RLIMIT_AS, &space) == 0)
                                && (!mostFileSize_ || ::setrlimit(RLIMIT_FSIZE, &files) == 0)))
        return failed(Step::Limits, errno);
    // From here on the child is the outer keeper (MaximaKeeper); the process
    // that goes on is the inner one, in processes of their own the
    // namespace's first (MaximaOwnNetwork), and its child the program's.
    const bool ownProcesses = network_ != nullptr;
    if (fails(Step::Processes, failing != Step::Processes && keeper_.keepOuter(ownProcesses)))
        return failed(Step::Processes, errno);
    if (network_)
        network_->mountProcesses();
    if (fails(Step::Processes, keeper_.keepInner(ownProcesses)))
        return failed(Step::Processes, errno);
    if (ruleset_ < 0 && !network_)
        return true;
    if (fails(Step::Capabilities, dropCapabilities()))
        return failed(Step::Capabilities, errno);
    if (ruleset_ < 0)
        return true;
    if (fails(Step::NoNewPrivileges, prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0))
        return failed(Step::NoNewPrivileges, errno);
    bool filtered = true;
    if (refused_) {
        errno = failedError_;
        filtered = false;
    } else if (!filter_.empty()) {
        // The editor checked the program and asked for filters: a refusal
        // now is a failure like any other. The group and the keepers'
        // numbers are known only now; the group stays the program's:
        // nothing inside may leave it.
        MaximaSystemCallFilter::setOwnGroup(filter_.data(), filter_.size(), ::getpgrp());
        MaximaSystemCallFilter::setKeepers(filter_.data(), filter_.size(), keeper_.innerKeeper(),
                                           keeper_.outerKeeper());
        sock_fprog program{static_cast<unsigned short>(filter_.size()), filter_.data()};
        if (!notices()) {
            filtered = prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
        } else {
            // The filter's notices of connects and signals go to the inner
            // keeper.
            const long notices =
                ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program);
            filtered = notices >= 0 && keeper_.handNotices(int(notices));
            if (notices >= 0) {
                const int error = errno;
                ::close(int(notices));
                errno = error;
            }
        }
    }
    if (fails(Step::Filter, filtered))
        return failed(Step::Filter, errno);
    if (fails(Step::Landlock, syscall(SYS_landlock_restrict_self, ruleset_, 0) == 0))
        return failed(Step::Landlock, errno);
    return true;
}

#else

bool MaximaConfinement::build(const Rules&)
{
    reason_ = QStringLiteral("the system offers no Landlock");
    return false;
}

bool MaximaConfinement::addPath(const QString&, unsigned long long, unsigned long long)
{
    return false;
}

bool MaximaConfinement::ruleForBoundedFolder() const noexcept
{
    return true;
}

bool MaximaConfinement::enter() const noexcept
{
    return true;
}

#endif
