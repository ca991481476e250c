// The listeners at the editor's port number elsewhere (MaximaElsewhere.h).
#include "tests/maxima/MaximaElsewhere.h"

#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <netinet/in.h>
#include <unistd.h>

namespace maximatest {

// A listener, its socket address and its length are stored only once listen has succeeded, so one
// index means the same listener in all three vectors.
Elsewhere::Elsewhere(quint16 port) : port_(port)
{
    QList<QHostAddress> addresses{QHostAddress(QStringLiteral("127.0.0.2")),
                                  QHostAddress(QHostAddress::LocalHostIPv6)};
    // Link-local addresses would need a scope id to connect to, and the socket addresses built
    // below leave it zero.
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (!address.isLoopback() && !address.isLinkLocal())
            addresses << address;
    for (const QHostAddress& address : addresses) {
        auto server = std::make_unique<QTcpServer>();
        if (!server->listen(address, port)) {
            std::printf("left out, not listened at: %s\n", qPrintable(address.toString()));
            continue;
        }
        sockaddr_storage socketAddress{};
        socklen_t length = 0;
        if (address.protocol() == QAbstractSocket::IPv6Protocol) {
            auto* six = reinterpret_cast<sockaddr_in6*>(&socketAddress);
            six->sin6_family = AF_INET6;
            six->sin6_port = htons(port);
            const Q_IPV6ADDR bytes = address.toIPv6Address();
            std::memcpy(&six->sin6_addr, bytes.c, sizeof bytes.c);
            length = sizeof(sockaddr_in6);
        } else {
            auto* four = reinterpret_cast<sockaddr_in*>(&socketAddress);
            four->sin_family = AF_INET;
            four->sin_port = htons(port);
            four->sin_addr.s_addr = htonl(address.toIPv4Address());
            length = sizeof(sockaddr_in);
        }
        servers_.push_back(std::move(server));
        socketAddresses_.push_back(socketAddress);
        lengths_.push_back(length);
    }
}

// Defined here, where QTcpServer is a complete type, since the header only declares it and
// unique_ptr must delete it.
Elsewhere::~Elsewhere() = default;

std::string Elsewhere::name(size_t at) const
{
    return servers_[at]->serverAddress().toString().toStdString();
}

QStringList Elsewhere::arguments() const
{
    QStringList words{QStringLiteral("addresses"), QString::number(port_)};
    for (const auto& server : servers_)
        words << server->serverAddress().toString();
    return words;
}

// The caller provides room for size() ints, written in the order of the listeners.
void Elsewhere::connectEach(int* results) const
{
    for (size_t at = 0; at < socketAddresses_.size(); ++at) {
        const auto* address = reinterpret_cast<const sockaddr*>(&socketAddresses_[at]);
        const int fd = ::socket(address->sa_family, SOCK_STREAM, 0);
        // errno is read before close can change it; a failed socket call skips the connect and
        // leaves its own error.
        results[at] = fd >= 0 && ::connect(fd, address, lengths_[at]) == 0 ? 0 : errno;
        if (fd >= 0)
            ::close(fd);
    }
}

bool Elsewhere::reached(size_t at)
{
    bool any = false;
    // The zero wait only polls, and connections Qt has already queued are found by the second
    // check.
    while (servers_[at]->waitForNewConnection(0) || servers_[at]->hasPendingConnections()) {
        delete servers_[at]->nextPendingConnection();
        any = true;
    }
    return any;
}

} // namespace maximatest
