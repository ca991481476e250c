// Listeners of another program's at the editor's port number, at addresses
// the editor does not hold, for the tests that a confined Maxima's connects
// reach none of them while the same connects unconfined reach each. Used by
// the confinement's rules tests (a child connects itself) and the connect
// escapes (Maxima's own probe connects).
#pragma once

#include <QStringList>
#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <sys/socket.h>

class QTcpServer;

namespace maximatest {

// Another address of this machine's loopback, IPv6's loopback, and this
// machine's own addresses on its network, which stand for another host's; an
// address that cannot be listened at here is left out (and said so).
class Elsewhere final {
public:
    explicit Elsewhere(quint16 port);
    ~Elsewhere();
    Elsewhere(const Elsewhere&) = delete;
    Elsewhere& operator=(const Elsewhere&) = delete;

    size_t size() const { return servers_.size(); }
    bool empty() const { return servers_.empty(); }
    // The address the listener holds, as text.
    std::string name(size_t at) const;
    // The arguments of Maxima's network probe: "addresses", the port, then
    // each address.
    QStringList arguments() const;
    // In a forked child: connects to each listener and leaves 0 where it
    // connected, else the error. Only system calls, on addresses made before
    // the fork, since a child of a threaded process may not allocate.
    void connectEach(int* results) const;
    // Whether a connection came to the listener since it was last asked; the
    // ones that came are taken, so a later ask tells only of later ones.
    bool reached(size_t at);

private:
    quint16 port_;
    // Each listener, with its address as a connect names it.
    std::vector<std::unique_ptr<QTcpServer>> servers_;
    std::vector<sockaddr_storage> socketAddresses_;
    std::vector<socklen_t> lengths_;
};

} // namespace maximatest
