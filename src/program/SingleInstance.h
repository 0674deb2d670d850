#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;

// One running program per data folder. A later start hands what it was asked
// for to the running one through a local socket and ends; the running one
// answers only the fixed requests below and drops anything else.

// What a later start asks of the running program.
enum class TInstanceRequest {
    Show,        // bring the current window forward
    QuickSearch, // the quick search over every archive (--ricerca-rapida)
};

// Where the running program of one data folder listens, and the lock that
// decides which start becomes it. Both lie in the user's runtime folder when
// there is one; otherwise the socket is a name in the system's temporary
// folder that only the user may connect to, and the name carries the user's
// id so that two users never meet.
struct TInstanceAddress {
    QString serverName;
    QString lockPath;
};
TInstanceAddress InstanceAddressFor(const QString &dataFolder, const QString &runtimeFolder);
// The address for this process: the data folder and $XDG_RUNTIME_DIR.
TInstanceAddress InstanceAddressFor(const QString &dataFolder);

// One request as it travels: one line of printable ASCII. The token is the
// desktop's activation token, passed on so that the running program may take
// the focus; it may be empty.
QByteArray EncodeInstanceRequest(TInstanceRequest request, const QByteArray &token);
// Whether line (without its line end) is one of the program's requests.
bool ParseInstanceRequest(const QByteArray &line, TInstanceRequest &request, QByteArray &token);
// The desktop's activation token of this start: XDG_ACTIVATION_TOKEN, or DESKTOP_STARTUP_ID.
QByteArray ActivationTokenOfThisStart();

// Hands a request to the program listening at serverName; true once it said
// it took it. Needs no event loop.
bool HandOverRequest(const QString &serverName, TInstanceRequest request, const QByteArray &token,
                     int timeoutMs = 3000);

// What the arguments of a start with windows ask for: --ricerca-rapida the
// quick search, anything else the program as usual.
TInstanceRequest WindowRequestOf(int argc, char **argv);

// main's way in, before the windows' application object exists: when a
// program runs over the data folder this start would use, hands it the
// request and returns true (this start ends with status 0).
bool HandOverToRunningProgram(int argc, char **argv, TInstanceRequest request, const QByteArray &token);

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit TSingleInstance(TInstanceAddress address, QObject *parent = nullptr);
    ~TSingleInstance() override;

    enum class TClaim {
        Running,    // this process is the running one and listens
        HandedOver, // another process is the running one and took the request
        Failed,     // neither: the program runs on, alone, without listening
    };
    // Becomes the running program, or hands the request to the one that is.
    // A socket left by a program that ended without closing it is taken over;
    // of two starts at once only the one holding the lock listens, and the
    // other waits for it, up to waitMs, to hand its request over.
    TClaim Claim(TInstanceRequest request, const QByteArray &token, int waitMs = 15000);

    bool IsListening() const;
    // How long a connection may take to say its request.
    static constexpr int kRequestTimeoutMs = 2000;
    // The longest request line taken: anything longer is not one of ours.
    static constexpr int kLongestRequest = 512;

signals:
    // A later start asked for something.
    void requested(TInstanceRequest request, const QByteArray &token);

private:
    void Accept();
    void ReadFrom(QLocalSocket *socket);
    bool Listen();

    TInstanceAddress m_address;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
};
