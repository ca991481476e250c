// The peer check of a Maxima connection from /proc: the socket tables, the
// process tree and the open descriptors of each process in it.
#include "calculation/maxima/confinement/MaximaPeer.h"

#include "calculation/maxima/confinement/MaximaProcessStat.h"

#include <QDir>
#include <QFile>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#ifdef __linux__
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace MaximaPeer {

namespace {

// An address:port field of a table: the address is written as 32-bit words
// in hexadecimal, each as the kernel holds it in memory, so each word's
// bytes in this machine's order are the address's bytes in network order.
bool parseEndpoint(const QByteArray& field, Endpoint* endpoint)
{
    const int colon = field.indexOf(':');
    if (colon != 8 && colon != 32)
        return false;
    bool ok = false;
    const uint port = field.mid(colon + 1).toUInt(&ok, 16);
    if (!ok || port > 0xFFFF)
        return false;
    std::array<unsigned char, 16> bytes{};
    const int words = colon / 8;
    for (int i = 0; i < words; ++i) {
        const quint32 word = field.mid(8 * i, 8).toUInt(&ok, 16);
        if (!ok)
            return false;
        std::memcpy(bytes.data() + 4 * (4 - words + i), &word, 4);
    }
    if (words == 1) {
        bytes[10] = 0xFF;
        bytes[11] = 0xFF;
    }
    endpoint->address = bytes;
    endpoint->port = quint16(port);
    return true;
}

#ifdef __linux__
// The parent of pid as /proc tells it, or -1.
long long parentOf(long long pid)
{
    return MaximaProcessStat::of(pid).parent;
}

// The process and every process below it, as /proc tells it now.
std::vector<long long> processTree(long long root)
{
    std::vector<std::pair<long long, long long>> parents;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const long long pid = entry.toLongLong(&number);
        if (number)
            parents.emplace_back(pid, parentOf(pid));
    }
    std::vector<long long> tree{root};
    for (size_t i = 0; i < tree.size() && tree.size() < 256; ++i)
        for (const auto& entry : parents)
            if (entry.second == tree[i])
                tree.push_back(entry.first);
    return tree;
}

bool holdsSocket(const std::vector<long long>& processes, unsigned long long inode)
{
    const std::string wanted = "socket:[" + std::to_string(inode) + "]";
    for (long long p : processes) {
        const QString folder = QStringLiteral("/proc/%1/fd").arg(p);
        for (const QString& fd : QDir(folder).entryList(QDir::System | QDir::NoDotAndDotDot)) {
            char target[64];
            const QByteArray link = QFile::encodeName(folder + QLatin1Char('/') + fd);
            const ssize_t length = ::readlink(link.constData(), target, sizeof target);
            if (length > 0 && std::string(target, size_t(length)) == wanted)
                return true;
        }
    }
    return false;
}

bool endpointOf(const sockaddr_storage& address, Endpoint* endpoint)
{
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        *endpoint = ipv4(ntohl(v4->sin_addr.s_addr), ntohs(v4->sin_port));
        return true;
    }
    if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        std::memcpy(endpoint->address.data(), v6->sin6_addr.s6_addr, 16);
        endpoint->port = ntohs(v6->sin6_port);
        return true;
    }
    return false;
}
#endif

} // namespace

Endpoint ipv4(quint32 hostOrderAddress, quint16 port)
{
    Endpoint endpoint;
    endpoint.address[10] = 0xFF;
    endpoint.address[11] = 0xFF;
    for (int i = 0; i < 4; ++i)
        endpoint.address[size_t(12 + i)] = static_cast<unsigned char>(hostOrderAddress >> (24 - 8 * i));
    endpoint.port = port;
    return endpoint;
}

QStringList kernelTables()
{
    return {QStringLiteral("/proc/net/tcp"), QStringLiteral("/proc/net/tcp6")};
}

QStringList tablesOf(long long pid)
{
    return {QStringLiteral("/proc/%1/net/tcp").arg(pid), QStringLiteral("/proc/%1/net/tcp6").arg(pid)};
}

Lookup findSocket(const QStringList& tables, const Endpoint& local, const Endpoint& remote)
{
    Lookup lookup;
    for (const QString& table : tables) {
        QFile file(table);
        if (!file.open(QIODevice::ReadOnly)) {
            lookup.unreadable << QStringLiteral("%1 (%2)").arg(table, file.errorString());
            continue;
        }
        file.readLine(); // the heading
        for (QByteArray line = file.readLine(); !line.isEmpty(); line = file.readLine()) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            Endpoint own;
            Endpoint far;
            if (fields.size() < 10 || !parseEndpoint(fields[1], &own) || !parseEndpoint(fields[2], &far))
                continue;
            const unsigned long long inode = fields[9].toULongLong();
            if (inode != 0 && own == local && far == remote) {
                lookup.inode = inode;
                return lookup;
            }
        }
    }
    return lookup;
}

Check check(qintptr descriptor, long long pid, const QStringList& tables, long long keeper)
{
    Check result;
#ifdef __linux__
    sockaddr_storage ours{};
    sockaddr_storage theirs{};
    socklen_t oursLength = sizeof ours;
    socklen_t theirsLength = sizeof theirs;
    Endpoint near;
    Endpoint far;
    if (::getsockname(int(descriptor), reinterpret_cast<sockaddr*>(&ours), &oursLength) != 0
        || ::getpeername(int(descriptor), reinterpret_cast<sockaddr*>(&theirs), &theirsLength) != 0
        || !endpointOf(ours, &near) || !endpointOf(theirs, &far)) {
        // A peer that has gone already cannot be Maxima's connection.
        result.verdict = Verdict::NotOurs;
        return result;
    }
    // The far end's row: its own end is our peer, its far end is us.
    const Lookup lookup = findSocket(tables, far, near);
    if (lookup.inode == 0 && !lookup.unreadable.isEmpty()) {
        result.verdict = Verdict::Unknown;
        result.reason = lookup.unreadable.join(QStringLiteral(", "));
        return result;
    }
    std::vector<long long> holders = processTree(pid);
    if (keeper > 1)
        holders.push_back(keeper);
    result.verdict =
        lookup.inode != 0 && holdsSocket(holders, lookup.inode) ? Verdict::Ours : Verdict::NotOurs;
#else
    // Without /proc the peer's announcement is all there is to go by.
    (void)descriptor;
    (void)pid;
    (void)tables;
    (void)keeper;
    result.verdict = Verdict::Ours;
#endif
    return result;
}

} // namespace MaximaPeer
