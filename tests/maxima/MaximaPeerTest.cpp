// The peer check of a Maxima connection: rows of the kernel's socket tables
// matched by address and port (closed connections' rows passed over, IPv6
// rows read, an unreadable table told apart from a stranger), and real
// loopback connections over IPv4 and IPv6 checked against their owner.
#include "calculation/maxima/confinement/MaximaPeer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using MaximaPeer::Endpoint;
using MaximaPeer::Verdict;

const char* const kTcpHeading =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
const char* const kTcp6Heading =
    "  sl  local_address                         remote_address                        st "
    "tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";

// One row as the kernel writes it; the state and inode as given.
std::string socketRow(const std::string& local, const std::string& remote, const char* state,
                      const char* inode)
{
    return "   0: " + local + " " + remote + " " + state
           + " 00000000:00000000 00:00000000 00000000  1000        0 " + inode
           + " 1 0000000000000000 20 4 30 10 -1\n";
}

QString writeTable(const QTemporaryDir& folder, const QString& name, const std::string& text)
{
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.c_str());
    return file.fileName();
}

// 127.0.0.1 and 127.0.0.2 as the IPv4 table writes them on this machine.
std::string tableAddress(const char* dotted, quint16 port)
{
    in_addr address{};
    inet_pton(AF_INET, dotted, &address);
    char text[32];
    std::snprintf(text, sizeof text, "%08X:%04X", address.s_addr, port);
    return text;
}

std::string tableAddress6(const char* text6, quint16 port)
{
    in6_addr address{};
    inet_pton(AF_INET6, text6, &address);
    std::string text;
    for (int i = 0; i < 4; ++i) {
        quint32 word = 0;
        std::memcpy(&word, address.s6_addr + 4 * i, 4);
        char part[9];
        std::snprintf(part, sizeof part, "%08X", word);
        text += part;
    }
    char tail[8];
    std::snprintf(tail, sizeof tail, ":%04X", port);
    return text + tail;
}

Endpoint endpoint6(const char* text6, quint16 port)
{
    Endpoint endpoint;
    in6_addr address{};
    inet_pton(AF_INET6, text6, &address);
    std::memcpy(endpoint.address.data(), address.s6_addr, 16);
    endpoint.port = port;
    return endpoint;
}

const quint32 kLoopback = 0x7F000001;

// A loopback connection made by this process to itself: the far end of the
// accepted descriptor is held by this process.
struct LoopbackPair {
    explicit LoopbackPair(int family)
    {
        listener = ::socket(family, SOCK_STREAM, 0);
        sockaddr_storage address{};
        socklen_t length = 0;
        if (family == AF_INET) {
            auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
            v4->sin_family = AF_INET;
            v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof *v4;
        } else {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
            v6->sin6_family = AF_INET6;
            v6->sin6_addr = in6addr_loopback;
            length = sizeof *v6;
        }
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::listen(listener, 1) != 0
            || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        client = ::socket(family, SOCK_STREAM, 0);
        if (::connect(client, reinterpret_cast<sockaddr*>(&address), length) == 0)
            accepted = ::accept(listener, nullptr, nullptr);
    }
    ~LoopbackPair()
    {
        for (int fd : {accepted, client, listener})
            if (fd >= 0)
                ::close(fd);
    }
    int listener = -1;
    int client = -1;
    int accepted = -1;
};

} // namespace

TEST(MaximaPeer, RowsAreMatchedByAddressAndPortAndOnlyLiveOnes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The far end is 127.0.0.1:40000, connected to us at 127.0.0.1:4165.
    const std::string maxima = tableAddress("127.0.0.1", 40000);
    const std::string us = tableAddress("127.0.0.1", 4165);
    const Endpoint far = MaximaPeer::ipv4(kLoopback, 40000);
    const Endpoint near = MaximaPeer::ipv4(kLoopback, 4165);
    const struct {
        const char* what;
        std::string tcp;
        std::string tcp6;
        unsigned long long inode;
    } cases[] = {
        {"the live row", socketRow(maxima, us, "01", "5001"), "", 5001},
        // An earlier connection between the same ports lingers in TIME_WAIT,
        // without an inode, before the live row.
        {"a closed connection's row first",
         socketRow(maxima, us, "06", "0") + socketRow(maxima, us, "01", "5002"), "", 5002},
        {"only a closed connection's row", socketRow(maxima, us, "06", "0"), "", 0},
        {"the right address with the wrong port",
         socketRow(tableAddress("127.0.0.1", 40001), us, "01", "5003"), "", 0},
        {"the right ports from another address",
         socketRow(tableAddress("127.0.0.2", 40000), us, "01", "5004"), "", 0},
        {"our own end of the connection", socketRow(us, maxima, "01", "5005"), "", 0},
        // A dual-stack socket of the peer is listed in the IPv6 table with
        // the IPv4 addresses in their IPv6 form.
        {"an IPv6 socket on IPv4", "",
         socketRow(tableAddress6("::ffff:127.0.0.1", 40000), tableAddress6("::ffff:127.0.0.1", 4165), "01",
                   "5006"),
         5006},
        {"an IPv6 row of other addresses", "",
         socketRow(tableAddress6("::1", 40000), tableAddress6("::1", 4165), "01", "5007"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString tcp = writeTable(folder, "tcp", kTcpHeading + c.tcp);
        const QString tcp6 = writeTable(folder, "tcp6", kTcp6Heading + c.tcp6);
        const MaximaPeer::Lookup lookup = MaximaPeer::findSocket({tcp, tcp6}, far, near);
        EXPECT_EQ(lookup.inode, c.inode);
        EXPECT_TRUE(lookup.unreadable.isEmpty());
    }
    // Connections over IPv6 are found by their IPv6 addresses.
    const QString tcp6 = writeTable(
        folder, "tcp6",
        kTcp6Heading + socketRow(tableAddress6("::1", 40000), tableAddress6("::1", 4165), "01", "5008"));
    EXPECT_EQ(MaximaPeer::findSocket({tcp6}, endpoint6("::1", 40000), endpoint6("::1", 4165)).inode, 5008u);
    EXPECT_EQ(MaximaPeer::findSocket({tcp6}, endpoint6("::1", 40000), endpoint6("::1", 4166)).inode, 0u);
}

TEST(MaximaPeer, AnUnreadableTableIsToldApartFromAStranger)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString missing = folder.filePath("no-such-table");
    const QString empty = writeTable(folder, "tcp", kTcpHeading);
    const Endpoint far = MaximaPeer::ipv4(kLoopback, 40000);
    const Endpoint near = MaximaPeer::ipv4(kLoopback, 4165);
    MaximaPeer::Lookup lookup = MaximaPeer::findSocket({missing, empty}, far, near);
    EXPECT_EQ(lookup.inode, 0u);
    ASSERT_EQ(lookup.unreadable.size(), 1);
    EXPECT_TRUE(lookup.unreadable[0].startsWith(missing)) << lookup.unreadable[0].toStdString();
    // A directory opens but cannot be read as a table.
    lookup = MaximaPeer::findSocket({folder.path()}, far, near);
    EXPECT_EQ(lookup.inode, 0u);
    EXPECT_EQ(lookup.unreadable.size(), 1);

    LoopbackPair pair(AF_INET);
    ASSERT_GE(pair.accepted, 0);
    const MaximaPeer::Check check = MaximaPeer::check(pair.accepted, ::getpid(), {missing});
    EXPECT_EQ(static_cast<int>(check.verdict), static_cast<int>(Verdict::Unknown));
    EXPECT_TRUE(check.reason.contains(missing)) << check.reason.toStdString();
}

// The kernel's own tables: a connection this process made to itself belongs
// to this process and not to a child of it, over IPv4 and over IPv6; to the
// child's too where this process is named as the child's keeper, which holds
// a connection until it hands it over, and to no other keeper named.
TEST(MaximaPeer, ARealConnectionBelongsToTheProcessThatHoldsItsFarEnd)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    for (int family : {AF_INET, AF_INET6}) {
        SCOPED_TRACE(family == AF_INET ? "IPv4" : "IPv6");
        LoopbackPair pair(family);
        if (family == AF_INET6 && pair.accepted < 0) {
            std::printf("no IPv6 loopback here\n");
            continue;
        }
        ASSERT_GE(pair.accepted, 0);
        const QStringList tables = MaximaPeer::kernelTables();
        EXPECT_EQ(static_cast<int>(MaximaPeer::check(pair.accepted, ::getpid(), tables).verdict),
                  static_cast<int>(Verdict::Ours));
        EXPECT_EQ(static_cast<int>(MaximaPeer::check(pair.accepted, child, tables).verdict),
                  static_cast<int>(Verdict::NotOurs));
        const struct {
            const char* keeper;
            long long pid;
            Verdict verdict;
        } keepers[] = {
            {"this process", ::getpid(), Verdict::Ours},
            {"one that does not hold it, the child itself", child, Verdict::NotOurs},
        };
        for (const auto& k : keepers)
            EXPECT_EQ(static_cast<int>(MaximaPeer::check(pair.accepted, child, tables, k.pid).verdict),
                      static_cast<int>(k.verdict))
                << "the keeper named: " << k.keeper;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}
