#include "program/SingleInstance.h"

#include "base/DataFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <unistd.h>

namespace {

const QByteArray kPrefix = QByteArrayLiteral("lumetra/1 ");
const QByteArray kShow = QByteArrayLiteral("mostra");
const QByteArray kQuickSearch = QByteArrayLiteral("ricerca-rapida");
const QByteArray kTaken = QByteArrayLiteral("ok\n");
constexpr int kLongestToken = 400;

bool IsTokenText(const QByteArray &token)
{
    if (token.size() > kLongestToken)
        return false;
    return std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 127; });
}

} // namespace

TInstanceAddress InstanceAddressFor(const QString &dataFolder, const QString &runtimeFolder)
{
    // The folder as the file system knows it, so two spellings of one folder
    // meet and a copy elsewhere (a stick, an installation) does not.
    QString folder = QFileInfo(dataFolder).canonicalFilePath();
    if (folder.isEmpty())
        folder = QDir::cleanPath(QDir(dataFolder).absolutePath());
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(20);
    const QString base = QStringLiteral("lumetra-") + QString::fromLatin1(hash);
    TInstanceAddress address;
    if (!runtimeFolder.isEmpty() && QFileInfo(runtimeFolder).isDir()) {
        const QString inRuntime = QDir(runtimeFolder).absoluteFilePath(base);
        address.serverName = inRuntime;
        address.lockPath = inRuntime + QStringLiteral(".lock");
    } else {
        const QString named = base + QStringLiteral("-") + QString::number(::getuid());
        address.serverName = named;
        address.lockPath = QDir(QDir::tempPath()).absoluteFilePath(named + QStringLiteral(".lock"));
    }
    return address;
}

TInstanceAddress InstanceAddressFor(const QString &dataFolder)
{
    return InstanceAddressFor(dataFolder, qEnvironmentVariable("XDG_RUNTIME_DIR"));
}

QByteArray EncodeInstanceRequest(TInstanceRequest request, const QByteArray &token)
{
    QByteArray line = kPrefix + (request == TInstanceRequest::QuickSearch ? kQuickSearch : kShow);
    if (!token.isEmpty() && IsTokenText(token))
        line += ' ' + token;
    return line + '\n';
}

bool ParseInstanceRequest(const QByteArray &line, TInstanceRequest &request, QByteArray &token)
{
    if (!line.startsWith(kPrefix))
        return false;
    const QList<QByteArray> parts = line.mid(kPrefix.size()).split(' ');
    if (parts.size() > 2)
        return false;
    if (parts.at(0) == kShow)
        request = TInstanceRequest::Show;
    else if (parts.at(0) == kQuickSearch)
        request = TInstanceRequest::QuickSearch;
    else
        return false;
    token = parts.size() == 2 ? parts.at(1) : QByteArray();
    if (parts.size() == 2 && (token.isEmpty() || !IsTokenText(token)))
        return false;
    return true;
}

QByteArray ActivationTokenOfThisStart()
{
    QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    if (token.isEmpty())
        token = qgetenv("DESKTOP_STARTUP_ID");
    return IsTokenText(token) ? token : QByteArray();
}

bool HandOverRequest(const QString &serverName, TInstanceRequest request, const QByteArray &token, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(EncodeInstanceRequest(request, token));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    const QDeadlineTimer deadline(timeoutMs);
    while (!answer.contains('\n') && answer.size() < kTaken.size()) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(deadline.remainingTime())))
            break;
        answer += socket.readAll();
    }
    return answer == kTaken;
}

TInstanceRequest WindowRequestOf(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--ricerca-rapida") == 0)
            return TInstanceRequest::QuickSearch;
    }
    return TInstanceRequest::Show;
}

bool HandOverToRunningProgram(int argc, char **argv, TInstanceRequest request, const QByteArray &token)
{
    // Only what deciding the data folder needs; the windows' application
    // object comes later, when there is no running program to hand over to.
    QCoreApplication core(argc, argv);
    // The same name as the windows' application object, so both find the same data folder.
    QCoreApplication::setApplicationName(QStringLiteral("Lumetra"));
    const TDataFolderChoice folder = DecideDataFolder(
        QCoreApplication::applicationDirPath(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (folder.kind == TDataFolderKind::Failed)
        return false;
    return HandOverRequest(InstanceAddressFor(folder.dataFolder).serverName, request, token);
}

TSingleInstance::TSingleInstance(TInstanceAddress address, QObject *parent)
    : QObject(parent), m_address(std::move(address)), m_lock(m_address.lockPath)
{
    // Only a lock whose program has ended is stale: a running one may hold it for days.
    m_lock.setStaleLockTime(0);
}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::IsListening() const
{
    return m_server && m_server->isListening();
}

TSingleInstance::TClaim TSingleInstance::Claim(TInstanceRequest request, const QByteArray &token, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (m_lock.tryLock(0)) {
            // The lock is held by the running program for its whole run, so
            // whoever gets it is alone; a socket still lying there was left by
            // a program that ended without closing it.
            return Listen() ? TClaim::Running : TClaim::Failed;
        }
        if (m_lock.error() != QLockFile::LockFailedError) {
            // No lock can be made (no room, no rights): run, without listening.
            return TClaim::Failed;
        }
        // Another program holds the lock: the running one, or one starting
        // at this very moment, which listens as soon as it can.
        if (HandOverRequest(m_address.serverName, request, token, 1000))
            return TClaim::HandedOver;
        if (deadline.hasExpired())
            return TClaim::Failed;
        QThread::msleep(50);
    }
}

bool TSingleInstance::Listen()
{
    QLocalServer::removeServer(m_address.serverName);
    m_server = new QLocalServer(this);
    // Only this user may connect, wherever the socket lies.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_address.serverName)) {
        qWarning("Lumetra: %s", qPrintable(m_server->errorString()));
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &TSingleInstance::Accept);
    return true;
}

void TSingleInstance::Accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
        // A connection that says nothing is dropped after a while.
        QPointer<QLocalSocket> guarded(socket);
        QTimer::singleShot(kRequestTimeoutMs, this, [guarded] {
            if (guarded)
                guarded->abort();
        });
        if (socket->bytesAvailable() > 0)
            ReadFrom(socket);
    }
}

void TSingleInstance::ReadFrom(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kLongestRequest)
            socket->abort();
        return;
    }
    QByteArray line = socket->readLine(kLongestRequest + 1);
    TInstanceRequest request = TInstanceRequest::Show;
    QByteArray token;
    if (!line.endsWith('\n') || !ParseInstanceRequest(line.chopped(1), request, token) ||
        socket->bytesAvailable() > 0) {
        // Not one of the program's requests: nothing is done and nothing answered.
        socket->abort();
        return;
    }
    socket->write(kTaken);
    socket->flush();
    socket->disconnectFromServer();
    // After the answer is on its way: what the request opens may take a while.
    QMetaObject::invokeMethod(
        this, [this, request, token] { emit requested(request, token); }, Qt::QueuedConnection);
}
