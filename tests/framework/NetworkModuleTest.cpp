// The network module as the editor reaches it: found beside the program in
// the build folder, a missing or broken module reported with its name and
// the loader's reason (never a crash), the loopback test of addresses, and
// a loopback server and connection used through the module's classes only.
// This test program does not link Qt Network itself; the peer is a plain
// socket.
#include "framework/TNetwork.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Restores the usual folders however a test ends.
struct UsualFolders {
    ~UsualFolders() { TNetwork::setModuleFoldersForTesting({}); }
};

TNetwork::Module* loaded()
{
    QString error;
    TNetwork::Module* network = TNetwork::module(&error);
    EXPECT_NE(network, nullptr) << error.toStdString();
    return network;
}

// A plain socket connected to 127.0.0.1:port, or -1.
int connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

TEST(NetworkModule, IsFoundBesideTheProgramFirstThenWhereItIsInstalled)
{
    const QStringList folders = TNetwork::moduleFolders();
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders[0], QCoreApplication::applicationDirPath());
    EXPECT_TRUE(folders[1].endsWith("/lib/tarvolin")) << folders[1].toStdString();
    EXPECT_NE(loaded(), nullptr);
    EXPECT_EQ(TNetwork::module(), TNetwork::module()) << "loaded once";
}

TEST(NetworkModule, AMissingOrBrokenModuleIsReportedWithItsNameAndTheReason)
{
    UsualFolders restore;
    QTemporaryDir empty, broken;
    ASSERT_TRUE(empty.isValid() && broken.isValid());
    QFile junk(broken.filePath(TNetwork::moduleFileName()));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();

    struct Case {
        QStringList folders;
        QString reason;
    };
    for (const Case& c : std::vector<Case>{
             {{empty.path()}, "it is not in " + empty.path() + "."},
             // The loader's own words name the file it could not load.
             {{broken.path()}, junk.fileName()},
             {{empty.path(), broken.path()}, junk.fileName()}}) {
        TNetwork::setModuleFoldersForTesting(c.folders);
        EXPECT_EQ(TNetwork::moduleFolders(), c.folders);
        QString error;
        EXPECT_EQ(TNetwork::module(&error), nullptr);
        EXPECT_TRUE(error.startsWith("The network module " + TNetwork::moduleFileName() + " could not be loaded: "))
            << error.toStdString();
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
        // Asked again, the same answer, without another attempt's noise.
        QString again;
        EXPECT_EQ(TNetwork::module(&again), nullptr);
        EXPECT_EQ(again, error);
    }
    // A later good folder is found after a missing one.
    const QString usual = QCoreApplication::applicationDirPath();
    TNetwork::setModuleFoldersForTesting({empty.path(), usual});
    EXPECT_NE(loaded(), nullptr);
}

TEST(NetworkModule, TellsLoopbackAddresses)
{
    TNetwork::Module* network = loaded();
    ASSERT_NE(network, nullptr);
    struct Case {
        const char* text;
        bool loopback;
    };
    for (const Case& c : std::initializer_list<Case>{{"127.0.0.1", true},
                                                     {"127.255.0.9", true},
                                                     {"::1", true},
                                                     {"::ffff:127.0.0.1", true},
                                                     {"128.0.0.1", false},
                                                     {"10.0.0.1", false},
                                                     {"::2", false},
                                                     {"0.0.0.0", false},
                                                     {"localhost", false},
                                                     {"example.org", false},
                                                     {"", false}})
        EXPECT_EQ(network->isLoopbackAddress(c.text), c.loopback) << c.text;
}

// Listen, accept one peer, talk both ways through the QIODevice, and hear of
// the peer's end through the handler, from the event loop.
TEST(NetworkModule, LoopbackServerAcceptsAConnectionThatTalksAndReportsItsEnd)
{
    TNetwork::Module* network = loaded();
    ASSERT_NE(network, nullptr);
    std::unique_ptr<TNetwork::LoopbackServer> server = network->newLoopbackServer();
    ASSERT_TRUE(server->listen(0)) << server->errorString().toStdString();
    ASSERT_NE(server->serverPort(), 0);
    EXPECT_FALSE(server->hasPendingConnections());
    EXPECT_EQ(server->nextPendingConnection(), nullptr);

    const int peer = connectTo(server->serverPort());
    ASSERT_GE(peer, 0);
    QElapsedTimer clock;
    clock.start();
    while (!server->hasPendingConnections() && clock.elapsed() < 60000)
        server->waitForNewConnection(100);
    std::unique_ptr<TNetwork::LoopbackConnection> connection = server->nextPendingConnection();
    ASSERT_NE(connection, nullptr);
    server->close();
    server.reset(); // the connection outlives its server

    EXPECT_TRUE(connection->isConnected());
    sockaddr_in own{};
    socklen_t length = sizeof own;
    ASSERT_EQ(::getsockname(peer, reinterpret_cast<sockaddr*>(&own), &length), 0);
    EXPECT_EQ(connection->peerPort(), ntohs(own.sin_port));
    EXPECT_GE(connection->descriptor(), 0);
    connection->setLowDelay();

    ASSERT_EQ(::write(peer, "ping\n", 5), 5);
    QIODevice* device = connection->device();
    QByteArray heard;
    while (!heard.contains('\n') && clock.elapsed() < 60000)
        if (device->bytesAvailable() > 0 || device->waitForReadyRead(100))
            heard += device->readAll();
    EXPECT_EQ(heard, "ping\n");

    device->write("pong\n");
    connection->flush();
    ASSERT_TRUE(device->bytesToWrite() == 0 || device->waitForBytesWritten(60000));
    char answer[16] = {};
    size_t got = 0;
    while (got < 5) {
        const ssize_t n = ::read(peer, answer + got, sizeof answer - 1 - got);
        if (n <= 0)
            break;
        got += size_t(n);
    }
    EXPECT_STREQ(answer, "pong\n");

    int ends = 0;
    connection->setDisconnectedHandler([&] { ++ends; });
    ::close(peer);
    while (ends == 0 && clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (device->bytesAvailable() == 0)
            device->waitForReadyRead(20);
    }
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(connection->isConnected());
    // Gone with a handler still set: nothing is called later.
    connection.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 1);
}
