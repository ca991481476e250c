// Whether a loopback connection comes from the Maxima the session started.
// Whatever a peer says about itself can be said by any local program, so the
// connection itself is looked up: the kernel's tables of TCP sockets name the
// socket at the far end (by both its address and port), and that socket must
// be held open by the started process or one below it.
#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace MaximaPeer {

// One end of a TCP connection. IPv4 addresses are kept in their IPv6 form
// (::ffff:a.b.c.d), as the IPv6 table writes them for dual-stack sockets.
struct Endpoint {
    std::array<unsigned char, 16> address{};
    quint16 port = 0;
    bool operator==(const Endpoint& other) const { return address == other.address && port == other.port; }
};

Endpoint ipv4(quint32 hostOrderAddress, quint16 port);

// The kernel's tables of IPv4 and IPv6 TCP sockets of this process's
// network.
QStringList kernelTables();
// The same tables of the network the process pid is in.
QStringList tablesOf(long long pid);

struct Lookup {
    // The inode of the socket found, 0 when none was.
    unsigned long long inode = 0;
    // The tables that could not be read, each with its reason.
    QStringList unreadable;
};

// Looks for the live socket whose own end is local and whose far end is
// remote in the tables (the format of /proc/net/tcp and tcp6). Rows of
// closed connections (TIME_WAIT and the like) belong to no process and have
// no inode; they are passed over.
Lookup findSocket(const QStringList& tables, const Endpoint& local, const Endpoint& remote);

enum class Verdict {
    Ours,    // the far end is held by the process or one below it
    NotOurs, // it is not, or it is gone
    Unknown, // the tables could not be read: nothing can be said
};

struct Check {
    Verdict verdict = Verdict::Unknown;
    // Why the connection could not be checked (Unknown).
    QString reason;
};

// Checks the connected socket descriptor against the process pid: the far
// end must be held by it or one below it, or by the keeper given, the
// program's inner keeper, which makes the program's connects in the
// machine's network and holds each until it hands it over to the program
// (MaximaKeeper), however long the kernel keeps it from running meanwhile.
Check check(qintptr descriptor, long long pid, const QStringList& tables, long long keeper = -1);

} // namespace MaximaPeer
