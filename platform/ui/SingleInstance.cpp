#include "platform/ui/SingleInstance.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <map>
#include <set>
#include <vector>

#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/ui/Controls.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/UiInternal.h"

using ui_internal::FromQ;
using ui_internal::ToQ;

// ---------------------------------------------------------------- registered messages and atoms

namespace {

constexpr uint32_t FirstRegistered = 0xC000;
constexpr uint32_t LastRegistered = 0xFFFF;

std::vector<std::string>& Registered() {
    static std::vector<std::string> names;
    return names;
}

std::map<ATOM, std::pair<std::string, int>>& Atoms() {
    static std::map<ATOM, std::pair<std::string, int>> atoms;
    return atoms;
}

}  // namespace

uint32_t RegisterWindowMessage(const std::string& name) {
    if (name.empty()) return 0;
    auto& names = Registered();
    for (size_t i = 0; i < names.size(); ++i)
        if (SameText(names[i], name)) return FirstRegistered + uint32_t(i);
    if (FirstRegistered + names.size() > LastRegistered) return 0;
    names.push_back(name);
    return FirstRegistered + uint32_t(names.size() - 1);
}

std::string RegisteredMessageName(uint32_t id) {
    auto& names = Registered();
    if (id < FirstRegistered || id - FirstRegistered >= names.size()) return std::string();
    return names[id - FirstRegistered];
}

ATOM GlobalAddAtom(const std::string& name) {
    auto& atoms = Atoms();
    for (auto& [atom, entry] : atoms)
        if (SameText(entry.first, name)) {
            ++entry.second;
            return atom;
        }
    // String atoms live from 0xC000 up, as the system's did.
    for (uint32_t a = 0xC000; a <= 0xFFFF; ++a)
        if (!atoms.count(ATOM(a))) {
            atoms[ATOM(a)] = {name, 1};
            return ATOM(a);
        }
    return 0;
}

std::string GlobalGetAtomName(ATOM atom) {
    auto it = Atoms().find(atom);
    return it == Atoms().end() ? std::string() : it->second.first;
}

void GlobalDeleteAtom(ATOM atom) {
    auto it = Atoms().find(atom);
    if (it != Atoms().end() && --it->second.second <= 0) Atoms().erase(it);
}

// ---------------------------------------------------------------- frames

namespace {

// A frame: message number, first parameter, flags, payload length (each
// 32 bits, little end first), then the payload. The answer to a frame that
// asks for one is the result as 32 bits.
constexpr uint32_t FlagWantsReply = 1;
constexpr int HeaderSize = 16;

void PutU32(QByteArray& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
}

uint32_t GetU32(const QByteArray& b, int at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}

QByteArray Frame(uint32_t msg, uint32_t wParam, uint32_t flags, const std::string& payload) {
    QByteArray b;
    PutU32(b, msg);
    PutU32(b, wParam);
    PutU32(b, flags);
    PutU32(b, uint32_t(payload.size()));
    b.append(payload.data(), qsizetype(payload.size()));
    return b;
}

// A payload is a file name (with room for a little more after its NUL) or
// a message's name; a longer one, or a file name longer than a path can be,
// is not from an instance of ours.
constexpr uint32_t MaxPayload = PATH_MAX + 64;
constexpr size_t MaxName = PATH_MAX - 1;
// Connections served at once; more are refused.
constexpr int MaxConnections = 32;

// The user id of the process at the other end of a connected local
// socket: the one it had when it connected or began to listen. False when
// it cannot be told.
bool PeerUser(qintptr fd, uid_t& uid) {
    struct ucred cred {};
    socklen_t length = sizeof cred;
    if (fd < 0 || ::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
    uid = cred.uid;
    return true;
}

bool IsThisUser(qintptr fd) {
    uid_t uid = 0;
    return PeerUser(fd, uid) && uid == ::geteuid();
}

std::string ModeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", unsigned(mode & 07777));
    return text;
}

// Why the socket may not live in Folder: another user could make, replace
// or remove names in it. "" when it may, or when it does not exist (the
// lock file then says why nothing can be made there).
std::string FolderRefusal(const std::string& folder) {
    struct stat st;
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0) return std::string();
    if (!S_ISDIR(st.st_mode)) return "the socket's folder " + folder + " is not a folder";
    if (st.st_uid != ::geteuid())
        return "the socket's folder " + folder + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return "other users may change the socket's folder " + folder + " (mode " + ModeText(st.st_mode) + ")";
    return std::string();
}

std::string DisplayId() {
    std::string d = GetEnvironmentVariable("WAYLAND_DISPLAY");
    if (d.empty()) d = GetEnvironmentVariable("DISPLAY");
    if (d.empty()) d = "nodisplay";
    std::string out;
    for (char c : d) out += (IsAsciiLetter(c) || IsAsciiDigit(c) || c == '.' || c == '-') ? c : '_';
    return out;
}

}  // namespace

// One connection from another instance. It hands the channel one frame at
// a time: the next is read only when the last has been served. Its next
// frame must be complete within the deadline, counted from when it opened
// or its last frame was served; a peer that stalls loses the connection,
// and its place among the few the channel serves at once.
class TInstanceConnection : public QObject {
public:
    TInstanceConnection(TInstanceChannel::TImpl* channel, QLocalSocket* socket, int deadlineMs)
        : Channel(channel), Socket(socket), Deadline(new QTimer(this)) {
        socket->setParent(this);
        connect(socket, &QLocalSocket::readyRead, this, [this] { Serve(); });
        connect(socket, &QLocalSocket::disconnected, this, [this] {
            if (!Waiting && !Reading) deleteLater();
        });
        Deadline->setSingleShot(true);
        Deadline->setInterval(deadlineMs);
        connect(Deadline, &QTimer::timeout, this, [this] { DeadlinePassed(); });
        Deadline->start();
    }

    ~TInstanceConnection() override;

    TInstanceChannel::TImpl* Channel;  // null once the channel is gone
    QLocalSocket* Socket;
    QTimer* Deadline;
    QByteArray Buffer;
    bool Waiting = false;  // a frame of this connection waits its turn or is being served
    bool Reading = false;  // Serve is running

    // Reads what has come and hands over the frames complete in it.
    void Serve();
    // The next frame did not come in time: what has arrived meanwhile
    // counts, then the connection is closed.
    void DeadlinePassed() {
        if (Reading || Waiting) {
            // A frame of this connection is being served (a box may be up
            // for long): its time starts when that is done.
            if (!Waiting) Deadline->start();
            return;
        }
        QPointer<TInstanceConnection> self(this);
        Serve();
        if (!self || Waiting || Deadline->isActive()) return;  // a frame came after all
        Buffer.clear();
        Socket->abort();
        deleteLater();
    }
    void Reply(intptr_t result) {
        if (Socket->state() != QLocalSocket::ConnectedState) return;
        QByteArray r;
        PutU32(r, uint32_t(result));
        Socket->write(r);
        Socket->flush();
    }
    // The frame handed over has been served (or dropped): on to the next.
    void Done() {
        Waiting = false;
        Deadline->start();
        Serve();
    }
};

// A frame waiting its turn.
struct TRequest {
    QPointer<TInstanceConnection> From;
    uint32_t Msg = 0;
    uint32_t WParam = 0;
    uint32_t Flags = 0;
    std::string Payload;
};

struct TInstanceChannel::TImpl {
    TInstanceChannel* Owner = nullptr;
    std::unique_ptr<QLocalServer> Server;
    std::unique_ptr<QLocalSocket> Client;
    // Hand-offs from every connection, served one at a time in the order
    // they came: opening a file may show a message box, whose event loop
    // must not serve the next one inside it (boxes stacked on boxes, each
    // holding the program).
    std::deque<TRequest> Queue;
    bool Serving = false;
    bool Scheduled = false;
    // Failures already shown while senders kept coming: a sender that names
    // one missing file a thousand times gets one box. Forgotten once every
    // sender has gone, so a later start naming it again hears of it again.
    std::set<std::string> Shown;

    int Connections() const {
        int n = 0;
        for (QObject* o : Server->children()) n += dynamic_cast<TInstanceConnection*>(o) != nullptr;
        return n;
    }
    // Those still open: a connection closed (by its peer, or for stalling)
    // holds no place, even before it is gone.
    int OpenConnections() const {
        int n = 0;
        for (QObject* o : Server->children())
            if (auto* c = dynamic_cast<TInstanceConnection*>(o))
                n += c->Socket->state() == QLocalSocket::ConnectedState;
        return n;
    }

    void Take(TInstanceConnection* from, TRequest request);
    void Schedule();
    void Pump();
    intptr_t Perform(const TRequest& r);
};

TInstanceConnection::~TInstanceConnection() {
    // (Still counted among the server's children here.)
    if (Channel && Channel->Queue.empty() && !Channel->Serving && Channel->Connections() <= 1) Channel->Shown.clear();
}

void TInstanceConnection::Serve() {
    // A message box shown while a frame is taken runs the event loop, which
    // may call this again: the loop below reads what came meanwhile.
    if (!Channel || Reading) return;
    Reading = true;
    // (A box's event loop may also free this connection once it is closed.)
    QPointer<TInstanceConnection> self(this);
    while (!Waiting && Channel) {
        Buffer.append(Socket->readAll());
        if (Buffer.size() < HeaderSize) break;
        const uint32_t length = GetU32(Buffer, 12);
        if (length > MaxPayload) {
            // Longer than any file name can be: not a frame of ours.
            Buffer.clear();
            Socket->abort();
            break;
        }
        if (Buffer.size() < HeaderSize + qsizetype(length)) break;
        TRequest r;
        r.Msg = GetU32(Buffer, 0);
        r.WParam = GetU32(Buffer, 4);
        r.Flags = GetU32(Buffer, 8);
        r.Payload.assign(Buffer.constData() + HeaderSize, length);
        Buffer.remove(0, HeaderSize + qsizetype(length));
        if (r.Msg == WM_OPENFILEATOM && std::min(r.Payload.find('\0'), r.Payload.size()) > MaxName) {
            Buffer.clear();
            Socket->abort();
            break;
        }
        // A whole frame came: the next one has its own time.
        Deadline->start();
        Channel->Take(this, std::move(r));
        if (!self) return;
    }
    Reading = false;
    // No clock runs while the frame waits its turn or is served.
    if (Waiting) Deadline->stop();
    if (!Waiting && Socket->state() != QLocalSocket::ConnectedState) deleteLater();
}

void TInstanceChannel::TImpl::Take(TInstanceConnection* from, TRequest r) {
    if (r.Msg >= FirstRegistered) {
        // The question whether this is an instance is answered at once,
        // even while a hand-off is being served: a starting program must
        // not take a busy instance for none.
        intptr_t result = 0;
        std::exception_ptr failure;
        try {
            result = Perform(r);
        } catch (...) {
            failure = std::current_exception();
        }
        if (r.Flags & FlagWantsReply) from->Reply(result);
        if (failure) SafeCall([&] { std::rethrow_exception(failure); });
        return;
    }
    r.From = from;
    from->Waiting = true;
    Queue.push_back(std::move(r));
    Schedule();
}

void TInstanceChannel::TImpl::Schedule() {
    if (Scheduled || !Server) return;
    Scheduled = true;
    QTimer::singleShot(0, Server.get(), [this] { Pump(); });
}

void TInstanceChannel::TImpl::Pump() {
    Scheduled = false;
    if (Serving) return;
    if (GetApplication().GetTerminated()) {
        // The program is ending: nobody is served any more.
        for (TRequest& r : Queue)
            if (r.From) r.From->Socket->abort();
        Queue.clear();
        return;
    }
    if (Queue.empty()) return;
    TRequest r = std::move(Queue.front());
    Queue.pop_front();
    const bool wantsReply = r.Flags & FlagWantsReply;
    // A sender that gave up waiting for its answer is not served after all;
    // a posted message needs nobody to wait for it.
    if (!wantsReply || (r.From && r.From->Socket->state() == QLocalSocket::ConnectedState)) {
        Serving = true;
        intptr_t result = 0;
        std::exception_ptr failure;
        std::string message;
        try {
            result = Perform(r);
        } catch (const std::exception& e) {
            failure = std::current_exception();
            message = e.what();
        } catch (...) {
            failure = std::current_exception();
        }
        if (wantsReply && r.From) r.From->Reply(result);
        // Shown after the sender has its answer, so a failing hand-off
        // never keeps the sender waiting; the next waits for the box.
        if (failure && (message.empty() || Shown.insert(message).second))
            SafeCall([&] { std::rethrow_exception(failure); });
        Serving = false;
    }
    if (r.From) r.From->Done();
    Schedule();
}

intptr_t TInstanceChannel::TImpl::Perform(const TRequest& r) {
    TWinControl* target = Owner ? Owner->GetTarget() : nullptr;
    if (!target) return 0;
    if (r.Msg >= FirstRegistered) {
        // Registered numbers differ between processes: the name decides.
        uint32_t id = RegisterWindowMessage(r.Payload);
        if (!id) return 0;
        return target->Perform(id, 0, 0);
    }
    if (r.Msg == WM_OPENFILEATOM) {
        ATOM atom = GlobalAddAtom(r.Payload);
        struct TAtomGuard {
            ATOM A;
            ~TAtomGuard() { GlobalDeleteAtom(A); }
        } guard{atom};
        return target->Perform(WM_OPENFILEATOM, atom, 0);
    }
    if (!(r.Flags & FlagWantsReply)) {
        PostMessage(target, r.Msg, r.WParam, 0);
        return 0;
    }
    return target->Perform(r.Msg, r.WParam, 0);
}

// ---------------------------------------------------------------- the channel

TInstanceChannel::TInstanceChannel(std::string socketFile, std::string refusal)
    : FSocketFile(std::move(socketFile)), FRefusal(std::move(refusal)), FImpl(std::make_unique<TImpl>()) {
    FImpl->Owner = this;
}

TInstanceChannel::~TInstanceChannel() {
    FImpl->Queue.clear();
    if (FImpl->Server) {
        // Connections still open must not reach a channel that is gone.
        for (QObject* o : FImpl->Server->children())
            if (auto* c = dynamic_cast<TInstanceConnection*>(o)) c->Channel = nullptr;
        FImpl->Server->close();
    }
}

std::string TInstanceChannel::SocketFolder(std::string& why) {
    why.clear();
    const uid_t uid = ::geteuid();
    struct stat st;
    const std::string runtime = GetEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.empty() && runtime[0] == '/' && ::stat(runtime.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == uid && (st.st_mode & 077) == 0)
        return IncludeTrailingPathDelimiter(runtime);
    // No runtime folder of the user's own: one of ours in the shared
    // temporary folder, where anyone may make a name first. A name made by
    // someone else, or made open to others, is not used.
    std::string base = GetEnvironmentVariable("TMPDIR");
    if (base.empty() || base[0] != '/') base = "/tmp";
    const std::string folder = IncludeTrailingPathDelimiter(base) + "brisko-" + std::to_string(uid);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        why = "cannot make the folder " + folder + ": " + std::strerror(errno);
        return std::string();
    }
    if (::lstat(folder.c_str(), &st) != 0) why = "cannot read the folder " + folder + ": " + std::strerror(errno);
    else if (S_ISLNK(st.st_mode)) why = "the folder " + folder + " is a link, not a folder of this user's own";
    else if (!S_ISDIR(st.st_mode)) why = folder + " is not a folder";
    else if (st.st_uid != uid) why = "the folder " + folder + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    else if (st.st_mode & 077) why = "the folder " + folder + " is open to other users (mode " + ModeText(st.st_mode) + ")";
    return why.empty() ? folder + "/" : std::string();
}

std::string TInstanceChannel::DefaultSocketFile(const std::string& className, std::string* why) {
    std::string refusal;
    const std::string folder = SocketFolder(refusal);
    if (why) *why = refusal;
    if (folder.empty()) return std::string();
    return folder + "brisko-" + className + "-" + std::to_string(::getuid()) + "-" + DisplayId();
}

TInstanceChannel::TState TInstanceChannel::Start(uint32_t findMessage) {
    FWhy = FRefusal.empty() ? FolderRefusal(ExtractFilePath(FSocketFile)) : FRefusal;
    if (!FWhy.empty()) {
        FState = isUnavailable;
        return FState;
    }
    ui_internal::EnsureToolkit();
    std::string name = RegisteredMessageName(findMessage);
    QLockFile lock(ToQ(FSocketFile + ".lock"));
    lock.setStaleLockTime(0);
    bool locked = lock.tryLock(5000);

    auto client = std::make_unique<QLocalSocket>();
    client->connectToServer(ToQ(FSocketFile));
    if (client->waitForConnected(3000)) {
        // A listener of another user hears nothing of ours, not even the
        // question.
        uid_t peer = 0;
        if (!PeerUser(client->socketDescriptor(), peer) || peer != ::geteuid()) {
            FWhy = "the program listening on " + FSocketFile + " belongs to another user (uid " +
                   std::to_string(peer) + ")";
            FState = isUnavailable;
            return FState;
        }
        client->write(Frame(findMessage, 0, FlagWantsReply, name));
        client->flush();
        QByteArray reply;
        QDeadlineTimer deadline(5000);
        while (reply.size() < 4 && !deadline.hasExpired()) {
            if (!client->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) break;
            reply.append(client->readAll());
        }
        if (reply.size() >= 4 && intptr_t(GetU32(reply, 0)) == InstanceReply) {
            FImpl->Client = std::move(client);
            FState = isOtherRunning;
            return FState;
        }
        FWhy = "the program listening on " + FSocketFile + " did not answer as a running instance";
        FState = isUnavailable;
        return FState;
    }
    // Nobody listens. A socket file without a listener is what a finished
    // instance left behind: take it over.
    if (!locked) {
        const std::string lockFile = FSocketFile + ".lock";
        switch (lock.error()) {
            case QLockFile::LockFailedError: FWhy = "the lock " + lockFile + " is held by another process"; break;
            case QLockFile::PermissionError: FWhy = "no permission to create the lock " + lockFile; break;
            default: FWhy = "the lock " + lockFile + " cannot be created"; break;
        }
        FState = isUnavailable;
        return FState;
    }
    QLocalServer::removeServer(ToQ(FSocketFile));
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(ToQ(FSocketFile))) {
        FWhy = "cannot listen on " + FSocketFile + ": " + FromQ(server->errorString());
        FState = isUnavailable;
        return FState;
    }
    QLocalServer* s = server.get();
    QObject::connect(s, &QLocalServer::newConnection, s, [this, s] {
        while (QLocalSocket* sock = s->nextPendingConnection()) {
            // Only this user's own processes are served.
            if (!IsThisUser(sock->socketDescriptor())) {
                sock->abort();
                sock->deleteLater();
                continue;
            }
            // A peer that opens connection after connection finds no room:
            // the hand-offs of those already open wait their turn.
            if (FImpl->OpenConnections() >= MaxConnections) {
                sock->abort();
                sock->deleteLater();
                continue;
            }
            auto* conn = new TInstanceConnection(FImpl.get(), sock, FFrameDeadline);
            conn->setParent(s);
            if (sock->bytesAvailable()) conn->Serve();
        }
    });
    FImpl->Server = std::move(server);
    FState = isListening;
    return FState;
}

bool TInstanceChannel::Post(uint32_t msg, intptr_t wParam) {
    QLocalSocket* c = FImpl->Client.get();
    if (!c || c->state() != QLocalSocket::ConnectedState) return false;
    c->write(Frame(msg, uint32_t(wParam), 0, RegisteredMessageName(msg)));
    return c->waitForBytesWritten(3000) || c->bytesToWrite() == 0;
}

bool TInstanceChannel::Send(uint32_t msg, const std::string& payload, intptr_t& result, int timeoutMs) {
    QLocalSocket* c = FImpl->Client.get();
    if (!c || c->state() != QLocalSocket::ConnectedState) {
        FWhy = "no running instance to send to";
        return false;
    }
    std::string body = msg >= FirstRegistered ? RegisteredMessageName(msg) : payload;
    c->write(Frame(msg, 0, FlagWantsReply, body));
    c->flush();
    QByteArray reply;
    QDeadlineTimer deadline(timeoutMs);
    while (reply.size() < 4) {
        if (deadline.hasExpired() || !c->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) {
            FWhy = c->state() == QLocalSocket::ConnectedState ? "the running instance did not answer in time"
                                                               : "the running instance closed the connection";
            return false;
        }
        reply.append(c->readAll());
    }
    result = intptr_t(int32_t(GetU32(reply, 0)));
    return true;
}

void TInstanceChannel::SetTarget(TWinControl* target) { FTarget = target; }
