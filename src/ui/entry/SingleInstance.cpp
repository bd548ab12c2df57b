#include "ui/entry/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace tappino {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The address of a socket file; false when the path does not fit one.
bool socketAddress(const QByteArray& path, sockaddr_un& address, socklen_t& length) {
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + static_cast<std::size_t>(path.size()) + 1);
    return true;
}

// Files are handed only between copies of one user, whatever the folder of the socket lets through.
bool peerIsThisUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           size == sizeof credentials && credentials.uid == ::geteuid();
}

int millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
    for (auto& [fd, connection] : m_connections) {
        delete connection.notifier;
        ::close(fd);
    }
    if (m_listenFd >= 0) {
        delete m_listenNotifier;
        ::close(m_listenFd);
        const QByteArray path = QFile::encodeName(m_socketPath);
        struct stat status {};
        if (::lstat(path.constData(), &status) == 0 && S_ISSOCK(status.st_mode) &&
            status.st_dev == m_socketDevice && status.st_ino == m_socketInode)
            ::unlink(path.constData());
    }
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

QString SingleInstance::defaultSocketPath(const QString& appId) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/") + appId + QStringLiteral(".instance");
}

QStringList SingleInstance::absolutePaths(const QStringList& arguments) {
    QStringList paths;
    for (const QString& argument : arguments)
        paths.append(QFileInfo(argument).absoluteFilePath());
    return paths;
}

bool SingleInstance::claim() {
    if (m_claimed)
        return true;
    const QByteArray path = QFile::encodeName(lockPath());
    // Non-blocking, so that whatever sits at that name cannot stop the start.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        // Without a place for the lock the program still runs, as the only copy it can know of.
        std::fprintf(stderr, "Tappino: cannot open the lock %s: %s\n", path.constData(),
                     std::strerror(errno));
        m_claimed = true;
        return true;
    }
    // The kernel drops the lock with its last holder, so nothing stale can outlive a copy.
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(fd);
        return false;
    }
    m_lockFd = fd;
    m_claimed = true;
    return true;
}

bool SingleInstance::handOver(const QStringList& files) const {
    sockaddr_un address{};
    socklen_t length = 0;
    if (!socketAddress(QFile::encodeName(m_socketPath), address, length))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const auto closeSocket = qScopeGuard([fd] { ::close(fd); });
    // A full queue of connections says EAGAIN: the running copy is busy, so it gets a second.
    const auto connectBy = Clock::now() + 1s;
    while (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN || Clock::now() >= connectBy)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    if (!peerIsThisUser(fd))
        return false;
    // The files, then the end of the stream; the receiver reads up to that end.
    const QByteArray data = files.join(QLatin1Char('\n')).toUtf8();
    const auto writeBy = Clock::now() + 3s;
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t sent = ::send(fd, data.constData() + written,
                                    static_cast<std::size_t>(data.size() - written), MSG_NOSIGNAL);
        if (sent > 0) {
            written += sent;
        } else if (sent < 0 && errno == EAGAIN) {
            pollfd ready{fd, POLLOUT, 0};
            const int wait = millisecondsUntil(writeBy);
            if (wait == 0 || (::poll(&ready, 1, wait) < 0 && errno != EINTR))
                break;
        } else if (!(sent < 0 && errno == EINTR)) {
            break;
        }
    }
    return true;
}

SingleInstance::Outcome SingleInstance::handOverOrClaim(const QStringList& files,
                                                        std::chrono::milliseconds patience) {
    const auto giveUp = Clock::now() + patience;
    for (;;) {
        if (handOver(files))
            return Outcome::handedOver;
        if (claim())
            return Outcome::claimed;
        if (Clock::now() >= giveUp)
            return Outcome::noAnswer;
        // The running copy holds the lock but does not listen yet.
        std::this_thread::sleep_for(50ms);
    }
}

bool SingleInstance::listen() {
    if (m_listenFd >= 0)
        return true;
    const QByteArray path = QFile::encodeName(m_socketPath);
    auto fail = [&](const char* reason) {
        std::fprintf(stderr, "Tappino: cannot listen on %s: %s\n", path.constData(), reason);
        return false;
    };
    // Made in a private folder beside the socket's name, open to the user alone, and only then moved
    // to that name: no one else can reach it even for a moment, and whoever finds the name finds a
    // socket that listens.
    QByteArray folder = path + ".XXXXXX";
    if (!::mkdtemp(folder.data()))
        return fail(std::strerror(errno));
    const QByteArray made = folder + "/s";
    const auto removeFolder = qScopeGuard([&] {
        ::unlink(made.constData());
        ::rmdir(folder.constData());
    });
    sockaddr_un address{};
    socklen_t length = 0;
    if (!socketAddress(made, address, length))
        return fail("the path is too long");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return fail(std::strerror(errno));
    auto closeSocket = qScopeGuard([fd] { ::close(fd); });
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        ::chmod(made.constData(), S_IRWXU) != 0 || ::listen(fd, 50) != 0)
        return fail(std::strerror(errno));
    // A socket left by a copy that is gone would block the name; with the lock held, none runs.
    ::unlink(path.constData());
    struct stat status {};
    if (::rename(made.constData(), path.constData()) != 0 || ::lstat(path.constData(), &status) != 0)
        return fail(std::strerror(errno));
    closeSocket.dismiss();
    m_listenFd = fd;
    m_socketDevice = status.st_dev;
    m_socketInode = status.st_ino;
    m_listenNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_listenNotifier, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections() {
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: the waiting starts stay queued; asking again at once would spin.
                m_listenNotifier->setEnabled(false);
                QTimer::singleShot(1s, m_listenNotifier,
                                   [notifier = m_listenNotifier] { notifier->setEnabled(true); });
            }
            return;
        }
        if (!peerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        m_connections[fd] = Connection{notifier, {}};
        connect(notifier, &QSocketNotifier::activated, this, [this, fd] { readConnection(fd); });
    }
}

void SingleInstance::readConnection(int fd) {
    const auto connection = m_connections.find(fd);
    if (connection == m_connections.end())
        return;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            connection->second.data.append(buffer, got);
            // More than any list of files: the sender is dropped and nothing is opened.
            if (connection->second.data.size() > maxHandedBytes) {
                dropConnection(fd);
                return;
            }
        } else if (got == 0) {
            const QByteArray data = std::move(connection->second.data);
            dropConnection(fd);
            emit filesHandedOver(QString::fromUtf8(data).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
            return;
        } else if (errno == EAGAIN) {
            return;
        } else if (errno != EINTR) {
            dropConnection(fd);  // a broken stream hands nothing over
            return;
        }
    }
}

void SingleInstance::dropConnection(int fd) {
    const auto connection = m_connections.find(fd);
    if (connection == m_connections.end())
        return;
    // Called from the notifier's own signal: it goes once that signal has returned.
    connection->second.notifier->setEnabled(false);
    connection->second.notifier->deleteLater();
    ::close(fd);
    m_connections.erase(connection);
}

}  // namespace tappino
