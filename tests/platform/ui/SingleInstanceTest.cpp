// The single-instance channel: registered messages and atoms, the
// protocol between a sender and a listening instance, a socket file left
// behind by a finished instance, and a channel that cannot listen.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <functional>
#include <mutex>

#include "platform/core/FileUtils.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/Controls.h"
#include "platform/ui/SingleInstance.h"
#include "support/Child.h"
#include "support/InstanceFrames.h"
#include "support/TempDir.h"

namespace {

TEST(SingleInstance, RegisteredMessagesAndAtoms) {
    uint32_t find = RegisterWindowMessage("Editor: find previous instance");
    EXPECT_GE(find, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("EDITOR: FIND PREVIOUS INSTANCE"), find);
    EXPECT_NE(RegisterWindowMessage("another"), find);
    EXPECT_EQ(RegisteredMessageName(find), "Editor: find previous instance");
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    EXPECT_EQ(RegisteredMessageName(WM_OPENFILEATOM), "");

    ATOM a = GlobalAddAtom("/home/u/unit1.pas");
    EXPECT_NE(a, 0);
    EXPECT_EQ(GlobalAddAtom("/home/u/unit1.pas"), a);  // counted twice
    GlobalDeleteAtom(a);
    EXPECT_EQ(GlobalGetAtomName(a), "/home/u/unit1.pas");
    GlobalDeleteAtom(a);
    EXPECT_EQ(GlobalGetAtomName(a), "");
}

// Stands for the main window: answers the find message, records the names
// handed to it and fails on "bad".
struct Receiver : TWinControl {
    Receiver() : TWinControl(nullptr) {}
    uint32_t Find = 0;
    std::mutex M;
    std::vector<std::string> Opened;
    // Runs first for each name handed over (on the listening thread).
    std::function<void(const std::string&)> Opening;
    void WndProc(TMessage& m) override {
        if (m.Msg == Find) {
            m.Result = InstanceReply;
        } else if (m.Msg == WM_OPENFILEATOM) {
            std::string name = GlobalGetAtomName(ATOM(m.WParam));
            if (Opening) Opening(name);
            if (name == "bad") throw Exception("Error opening bad - no such file");
            std::lock_guard<std::mutex> lock(M);
            Opened.push_back(name);
        } else {
            TWinControl::WndProc(m);
        }
    }
};

TEST(SingleInstance, SenderFindsTheListenerAndHandsOverNames) {
    GetApplication().Initialize();
    TTempDir dir;
    std::string socket = dir / "sock";
    uint32_t find = RegisterWindowMessage("Editor: find previous instance");
    Receiver receiver;
    receiver.Find = find;
    std::atomic<int> listening{0};
    std::atomic<bool> stop{false};
    std::vector<std::string> shown;
    std::mutex shownMutex;
    TMessageBoxProvider old = SetMessageBoxProvider([&](const TMessageBoxRequest& r) {
        std::lock_guard<std::mutex> lock(shownMutex);
        shown.push_back(r.Text);
        return int(mrOk);
    });

    // The listening instance runs its own event loop.
    // The toolkit's sockets need a thread of its own kind.
    std::unique_ptr<QThread> server(QThread::create([&] {
        TInstanceChannel channel(socket);
        listening = channel.Start(find) == TInstanceChannel::isListening ? 1 : -1;
        channel.SetTarget(&receiver);
        while (!stop) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
    }));
    server->start();
    while (listening == 0) std::this_thread::yield();
    if (listening != 1) {
        stop = true;
        server->wait();
    }
    ASSERT_EQ(listening, 1);

    TInstanceChannel sender(socket);
    bool found = sender.Start(find) == TInstanceChannel::isOtherRunning;
    intptr_t result = -1;
    bool sent = found && sender.Send(WM_OPENFILEATOM, "/work/unit1.pas", result, 10000);
    // A failing open still answers the sender; the error is shown by the
    // receiving instance afterwards.
    sent = sent && sender.Send(WM_OPENFILEATOM, "bad", result, 10000);
    sent = sent && sender.Send(WM_OPENFILEATOM, "/work/unit2.pas", result, 10000);
    stop = true;
    server->wait();
    ASSERT_TRUE(found) << sender.GetWhy();
    ASSERT_TRUE(sent) << sender.GetWhy();
    EXPECT_EQ(result, 0);
    SetMessageBoxProvider(old);

    EXPECT_EQ(receiver.Opened, (std::vector<std::string>{"/work/unit1.pas", "/work/unit2.pas"}));
    EXPECT_EQ(shown, (std::vector<std::string>{"Error opening bad - no such file."}));
    // The atoms lived only while the message was handled.
    EXPECT_EQ(GlobalGetAtomName(0xC000), "");
}

// A listening channel serving Target on a thread of its own (the
// toolkit's sockets need a thread of their kind), until it goes.
class TListeningThread {
public:
    // FrameDeadline: the channel's own when 0.
    TListeningThread(const std::string& socket, uint32_t find, TWinControl& target, int frameDeadline = 0) {
        FThread.reset(QThread::create([this, socket, find, &target, frameDeadline] {
            TInstanceChannel channel(socket);
            if (frameDeadline > 0) channel.SetFrameDeadline(frameDeadline);
            const bool listening = channel.Start(find) == TInstanceChannel::isListening;
            channel.SetTarget(&target);
            FListening = listening ? 1 : -1;
            while (!FStop) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::processEvents();
            channel.SetTarget(nullptr);
        }));
        FThread->start();
        while (FListening == 0) std::this_thread::yield();
    }
    ~TListeningThread() {
        FStop = true;
        FThread->wait();
    }
    bool Listening() const { return FListening == 1; }

private:
    std::unique_ptr<QThread> FThread;
    std::atomic<int> FListening{0};
    std::atomic<bool> FStop{false};
};

// Hand-offs from several senders are served one at a time, in turn, even
// when serving one runs the event loop (as a message box does); a failure
// is shown once per name however often it is handed over; a name longer
// than a path can be is not served at all.
TEST(SingleInstance, HandOffsAreServedOneAtATimeAndAFailureIsShownOncePerName) {
    GetApplication().Initialize();
    TTempDir dir;
    const std::string socket = dir / "sock";
    const uint32_t find = RegisterWindowMessage("Editor: find previous instance");
    std::mutex m;
    std::vector<std::string> log, shown;
    std::atomic<bool> othersSent{false};
    const auto note = [&](const std::string& line) {
        std::lock_guard<std::mutex> lock(m);
        log.push_back(line);
    };
    Receiver receiver;
    receiver.Find = find;
    receiver.Opening = [&](const std::string& name) {
        note("begin " + name);
        if (name == "slow") {
            // The event loop runs while this one is served, until the others
            // have surely come.
            while (!othersSent) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            for (int i = 0; i < 50; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        note("end " + name);
        if (name.rfind("missing", 0) == 0) throw Exception("Error opening " + name + " - no such file");
    };
    TMessageBoxProvider old = SetMessageBoxProvider([&](const TMessageBoxRequest& r) {
        {
            std::lock_guard<std::mutex> lock(m);
            shown.push_back(r.Text);
        }
        // A box runs the event loop until it is answered.
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return int(mrOk);
    });
    const std::string longName(PATH_MAX, 'x');
    std::string replyA, replyB, replyC, replyD;
    {
        TListeningThread listener(socket, find, receiver);
        ASSERT_TRUE(listener.Listening());
        const int a = ConnectTo(socket);
        const std::string slow = RawFrame(WM_OPENFILEATOM, 0, 1, "slow");
        ASSERT_EQ(::write(a, slow.data(), slow.size()), ssize_t(slow.size()));
        for (bool begun = false; !begun; std::this_thread::yield()) {
            std::lock_guard<std::mutex> lock(m);
            begun = !log.empty();
        }
        const int b = ConnectTo(socket), c = ConnectTo(socket), d = ConnectTo(socket);
        std::string frames;
        for (const char* name : {"missing1", "missing1", "missing2", "missing1"})
            frames += RawFrame(WM_OPENFILEATOM, 0, 1, name);
        const std::string fromC = RawFrame(WM_OPENFILEATOM, 0, 1, "missing2");
        const std::string fromD = RawFrame(WM_OPENFILEATOM, 0, 1, longName);
        ASSERT_EQ(::write(b, frames.data(), frames.size()), ssize_t(frames.size()));
        ASSERT_EQ(::write(c, fromC.data(), fromC.size()), ssize_t(fromC.size()));
        ASSERT_EQ(::write(d, fromD.data(), fromD.size()), ssize_t(fromD.size()));
        othersSent = true;
        replyA = ReadBytes(a, 4);
        replyB = ReadBytes(b, 16);
        replyC = ReadBytes(c, 4);
        replyD = ReadToEnd(d);
        for (int fd : {a, b, c, d}) ::close(fd);
    }
    SetMessageBoxProvider(old);
    EXPECT_EQ(replyA, std::string(4, '\0'));
    EXPECT_EQ(replyB, std::string(16, '\0'));
    EXPECT_EQ(replyC, std::string(4, '\0'));
    EXPECT_EQ(replyD, "");  // closed without an answer
    // One at a time: each one ends before the next begins.
    ASSERT_EQ(log.size(), 12u);
    EXPECT_EQ(log[0], "begin slow");
    for (size_t i = 0; i < log.size(); i += 2) EXPECT_EQ("end" + log[i].substr(5), log[i + 1]) << i;
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"Error opening missing1 - no such file.",
                                               "Error opening missing2 - no such file."}));
}

// How many of Fds the peer has not closed, waiting for it up to a long
// while (what they send is read and dropped).
size_t NotClosedByPeer(std::vector<int> fds) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fds.empty()) {
        std::vector<pollfd> polls;
        for (int fd : fds) polls.push_back(pollfd{fd, POLLIN, 0});
        using std::chrono::milliseconds;
        const auto left = std::chrono::duration_cast<milliseconds>(giveUp - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::poll(polls.data(), polls.size(), int(left.count())) <= 0) break;
        std::vector<int> open;
        for (const pollfd& p : polls) {
            char buf[256];
            if (p.revents == 0 || ::read(p.fd, buf, sizeof buf) > 0) open.push_back(p.fd);
        }
        fds = open;
    }
    return fds.size();
}

// Peers that open a connection and never finish a frame (nothing at all,
// part of a header, part of a payload, or silence after a frame) lose it
// once the deadline passed: every place they held is free again, and a
// start hands its file over as ever.
TEST(SingleInstance, AConnectionThatNeverFinishesAFrameIsClosedAndFreesItsPlace) {
    GetApplication().Initialize();
    TTempDir dir;
    const std::string socket = dir / "sock";
    const uint32_t find = RegisterWindowMessage("Editor: find previous instance");
    Receiver receiver;
    receiver.Find = find;
    const std::string findFrame = RawFrame(find, 0, 1, "Editor: find previous instance");
    const std::string openFrame = RawFrame(WM_OPENFILEATOM, 0, 1, "/work/unit1.pas");
    const std::string stalls[] = {"", openFrame.substr(0, 7), openFrame.substr(0, 20), findFrame};
    TListeningThread listener(socket, find, receiver, 1000);
    ASSERT_TRUE(listener.Listening());
    std::vector<int> stalled;
    for (int i = 0; i < 32; ++i) {
        const int fd = ConnectTo(socket);
        ASSERT_GE(fd, 0);
        stalled.push_back(fd);
        const std::string& bytes = stalls[i % 4];
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        if (bytes == findFrame) {
            ASSERT_EQ(ReadBytes(fd, 4), std::string("\x54\x35\x12\x00", 4));
        }
    }
    EXPECT_EQ(NotClosedByPeer(stalled), 0u);

    TInstanceChannel start(socket);
    const TInstanceChannel::TState state = start.Start(find);
    intptr_t result = -1;
    const bool sent =
        state == TInstanceChannel::isOtherRunning && start.Send(WM_OPENFILEATOM, "/work/unit1.pas", result, 10000);
    for (int fd : stalled) ::close(fd);
    ASSERT_EQ(state, TInstanceChannel::isOtherRunning) << start.GetWhy();
    EXPECT_TRUE(sent) << start.GetWhy();
    std::lock_guard<std::mutex> lock(receiver.M);
    EXPECT_EQ(receiver.Opened, std::vector<std::string>{"/work/unit1.pas"});
}

// A peer that sends its frames in pieces, each finished well within the
// deadline, is served: the question, then the file.
TEST(SingleInstance, AFrameSentInPiecesWithinTheDeadlineIsServed) {
    GetApplication().Initialize();
    TTempDir dir;
    const std::string socket = dir / "sock";
    const uint32_t find = RegisterWindowMessage("Editor: find previous instance");
    Receiver receiver;
    receiver.Find = find;
    TListeningThread listener(socket, find, receiver);
    ASSERT_TRUE(listener.Listening());
    const int fd = ConnectTo(socket);
    ASSERT_GE(fd, 0);
    const std::string findFrame = RawFrame(find, 0, 1, "Editor: find previous instance");
    const std::string openFrame = RawFrame(WM_OPENFILEATOM, 0, 1, "/work/slow.pas");
    std::string replies;
    for (const std::string& frame : {findFrame, openFrame}) {
        size_t from = 0;
        for (size_t to : {size_t(3), size_t(16), size_t(18), frame.size()}) {
            const std::string piece = frame.substr(from, to - from);
            ASSERT_EQ(::write(fd, piece.data(), piece.size()), ssize_t(piece.size()));
            ::usleep(100000);
            from = to;
        }
        replies += ReadBytes(fd, 4);
    }
    ::close(fd);
    EXPECT_EQ(replies, std::string("\x54\x35\x12\x00\0\0\0\0", 8));
    std::lock_guard<std::mutex> lock(receiver.M);
    EXPECT_EQ(receiver.Opened, std::vector<std::string>{"/work/slow.pas"});
}

TEST(SingleInstance, SocketFileWithoutListenerIsTakenOver) {
    GetApplication().Initialize();
    TTempDir dir;
    std::string socket = dir / "sock";
    // What a crashed instance leaves: a bound socket nobody listens on.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socket.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    ASSERT_TRUE(access(socket.c_str(), F_OK) == 0);

    TInstanceChannel channel(socket);
    EXPECT_EQ(channel.Start(RegisterWindowMessage("Editor: find previous instance")), TInstanceChannel::isListening)
        << channel.GetWhy();
}

TEST(SingleInstance, ChannelThatCannotListenSaysWhy) {
    GetApplication().Initialize();
    TInstanceChannel channel("/nonexistent-folder/brisko-sock");
    EXPECT_EQ(channel.Start(RegisterWindowMessage("Editor: find previous instance")), TInstanceChannel::isUnavailable);
    EXPECT_EQ(channel.GetWhy(), "the lock /nonexistent-folder/brisko-sock.lock cannot be created");
    intptr_t r;
    EXPECT_FALSE(channel.Send(WM_OPENFILEATOM, "x", r, 100));
    // A folder where nobody may create a file (the kernel's, root or not).
    if (!DirectoryExists("/sys/kernel")) GTEST_SKIP() << "no /sys";
    TInstanceChannel denied("/sys/kernel/brisko-sock");
    EXPECT_EQ(denied.Start(RegisterWindowMessage("Editor: find previous instance")), TInstanceChannel::isUnavailable);
    EXPECT_EQ(denied.GetWhy(), "no permission to create the lock /sys/kernel/brisko-sock.lock");
}

TEST(SingleInstance, DefaultSocketIsPerUserAndDisplay) {
    TTempDir dir;
    dir.UseAsHome();
    ::setenv("DISPLAY", ":1", 1);
    std::string a = TInstanceChannel::DefaultSocketFile("TFrmFmt");
    ::setenv("DISPLAY", ":2", 1);
    std::string b = TInstanceChannel::DefaultSocketFile("TFrmFmt");
    EXPECT_NE(a, b);
    EXPECT_EQ(a.rfind(dir.Path() + "/", 0), 0u);
    EXPECT_NE(a.find("TFrmFmt-" + std::to_string(::getuid())), std::string::npos);
}

// ---------------------------------------------------------------- other users

// The socket folder is the user's alone: the runtime folder when it is the
// user's own, else a folder made for the user in the temporary folder; an
// existing one that others could have made or may change is refused, and
// the channel then runs alone, saying why.
TEST(SingleInstance, TheSocketFolderIsTheUsersAlone) {
    GetApplication().Initialize();
    TTempDir dir;
    const bool root = ::geteuid() == 0;
    const std::string uid = std::to_string(::geteuid());
    const std::string tmp = dir / "tmp", fallback = tmp + "/brisko-" + uid;
    const std::string run = dir / "run", open = dir / "open", others = dir / "others";
    for (const auto& [folder, mode] : {std::pair{run, 0700}, {open, 01777}, {others, 0700}}) {
        ForceDirectories(folder);
        ::chmod(folder.c_str(), mode_t(mode));
    }
    if (root) {
        ASSERT_EQ(::chown(others.c_str(), Nobody, NoGroup), 0);
    }
    dir.SetEnv("TMPDIR", tmp);
    ForceDirectories(tmp);
    struct Case {
        const char* Name;
        std::string Runtime;                  // XDG_RUNTIME_DIR ("" unset)
        std::function<bool()> MakeFallback;  // what stands there before
        std::string Folder;                   // of the socket; "" refused
        std::string Refusal;
        bool RootOnly = false;
    };
    const auto made = [&](mode_t mode) {
        return [&, mode] { return ::mkdir(fallback.c_str(), mode) == 0 && ::chmod(fallback.c_str(), mode) == 0; };
    };
    const Case cases[] = {
        {"the user's runtime folder", run, {}, run + "/", ""},
        {"no runtime folder", "", {}, fallback + "/", ""},
        {"a relative runtime folder", "run", {}, fallback + "/", ""},
        {"a runtime folder open to others", open, {}, fallback + "/", ""},
        {"another user's runtime folder", others, {}, fallback + "/", "", true},
        {"a fallback already made, private", "", made(0700), fallback + "/", ""},
        {"a fallback open to others", "", made(0755), "",
         "the folder " + fallback + " is open to other users (mode 0755)"},
        {"a fallback writable by all", "", made(01777), "",
         "the folder " + fallback + " is open to other users (mode 1777)"},
        {"a fallback that is a link", "", [&] { return ::symlink(run.c_str(), fallback.c_str()) == 0; }, "",
         "the folder " + fallback + " is a link, not a folder of this user's own"},
        {"a fallback that is a file", "", [&] { return ReplaceFileContents(fallback, "x"), true; }, "",
         fallback + " is not a folder"},
        {"another user's fallback", "",
         [&] { return made(0700)() && ::chown(fallback.c_str(), Nobody, NoGroup) == 0; }, "",
         "the folder " + fallback + " belongs to another user (uid 65534)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.RootOnly && !root) continue;  // no other user to give a folder to
        (void)std::system(("rm -rf '" + fallback + "'").c_str());
        dir.SetEnv("XDG_RUNTIME_DIR", c.Runtime);
        if (c.MakeFallback) {
            ASSERT_TRUE(c.MakeFallback());
        }
        std::string why = "(unchanged)";
        const std::string file = TInstanceChannel::DefaultSocketFile("TFrmFmt", &why);
        EXPECT_EQ(why, c.Refusal);
        if (c.Folder.empty()) {
            EXPECT_EQ(file, "");
            // The program runs alone and says why; nothing was made there.
            TInstanceChannel channel(file, why);
            EXPECT_EQ(channel.Start(RegisterWindowMessage("Editor: find previous instance")),
                      TInstanceChannel::isUnavailable);
            EXPECT_EQ(channel.GetWhy(), c.Refusal);
            continue;
        }
        EXPECT_EQ(ExtractFilePath(file), c.Folder) << file;
        EXPECT_EQ(ExtractFileName(file).rfind("brisko-TFrmFmt-" + std::to_string(::getuid()) + "-", 0), 0u) << file;
        struct stat st {};
        ASSERT_EQ(::lstat(ExcludeTrailingPathDelimiter(c.Folder).c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(st.st_mode & 077, 0u);
    }
}

// A channel whose socket sits in a folder other users may change is not
// used, whatever listens there.
TEST(SingleInstance, AChannelInAFolderOthersMayChangeIsNotUsed) {
    GetApplication().Initialize();
    TTempDir dir;
    ::chmod(dir.Path().c_str(), 01777);
    TInstanceChannel channel(dir / "sock");
    EXPECT_EQ(channel.Start(RegisterWindowMessage("Editor: find previous instance")), TInstanceChannel::isUnavailable);
    EXPECT_EQ(channel.GetWhy(), "other users may change the socket's folder " + dir.Path() + "/ (mode 1777)");
    EXPECT_FALSE(FileExists(dir / "sock"));
    EXPECT_FALSE(FileExists(dir / "sock.lock"));
}

// Both sides talk only to a process of their own user: a listening
// instance does not serve another user's process, and a start does not
// hand anything to another user's listener, even one that answers as an
// instance would. Another user is "nobody", which needs root.
TEST(SingleInstance, OnlyTheSameUserIsServedOrServes) {
    if (::geteuid() != 0) GTEST_SKIP() << "no other user to run as without root";
    GetApplication().Initialize();
    TTempDir dir;
    // Others may pass through the folders, and reach the socket, but make
    // no names in them.
    ::chmod(dir.Path().c_str(), 0711);
    const std::string socket = dir / "sock";
    const uint32_t find = RegisterWindowMessage("Editor: find previous instance");
    const std::string findName = "Editor: find previous instance";

    // Another user's process asks the listening instance and hands it a
    // file: it is not answered and nothing is opened.
    {
        Receiver receiver;
        receiver.Find = find;
        TInstanceChannel channel(socket);
        ASSERT_EQ(channel.Start(find), TInstanceChannel::isListening) << channel.GetWhy();
        channel.SetTarget(&receiver);
        ASSERT_EQ(::chmod(socket.c_str(), 0777), 0);  // as if anyone could connect
        const pid_t pid = ::fork();
        if (pid == 0) {
            int code = 3;
            if (BecomeOrdinaryUser()) {
                const int fd = ConnectTo(socket);
                const std::string frames = RawFrame(find, 0, 1, findName) + RawFrame(0x401, 0, 1, "/etc/passwd");
                if (fd < 0 || ::write(fd, frames.data(), frames.size()) != ssize_t(frames.size())) code = 4;
                else code = ReadToEnd(fd).empty() ? 0 : 1;  // 1: it answered
            }
            ::_exit(code);
        }
        ASSERT_GT(pid, 0);
        // The listener serves while the other process waits for its answer
        // (the child gives up after a long while without one).
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            ::usleep(1000);
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        QCoreApplication::processEvents();
        EXPECT_EQ(receiver.Opened, std::vector<std::string>{});
        channel.SetTarget(nullptr);
    }
    ::unlink(socket.c_str());

    // Another user's process listens on the name and answers anything as
    // an instance would: a start finds no instance there and sends it
    // nothing.
    int ready[2], heard[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(heard), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        ::close(heard[0]);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, socket.c_str(), sizeof addr.sun_path - 1);
        // The name is made while still root (the folder is root's); the
        // listening, whose user the peer sees, as the other user.
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::chmod(socket.c_str(), 0777) != 0 || !BecomeOrdinaryUser() || ::listen(fd, 8) != 0)
            ::_exit(2);
        (void)!::write(ready[1], "r", 1);
        for (;;) {
            const int c = ::accept(fd, nullptr, nullptr);
            if (c < 0) ::_exit(0);
            char buf[4096];
            ssize_t n;
            while ((n = ::read(c, buf, sizeof buf)) > 0) {
                (void)!::write(heard[1], buf, size_t(n));
                const char reply[4] = {0x54, 0x35, 0x12, 0x00};  // 0x123554
                (void)!::write(c, reply, 4);
            }
            ::close(c);
        }
    }
    ASSERT_GT(pid, 0);
    ::close(ready[1]);
    ::close(heard[1]);
    char r = 0;
    ASSERT_EQ(::read(ready[0], &r, 1), 1);
    TInstanceChannel start(socket);
    const TInstanceChannel::TState state = start.Start(find);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_EQ(state, TInstanceChannel::isUnavailable);
    EXPECT_EQ(start.GetWhy(), "the program listening on " + socket + " belongs to another user (uid 65534)");
    intptr_t result = 0;
    EXPECT_FALSE(start.Send(WM_OPENFILEATOM, "/home/me/secret.pas", result, 100));
    EXPECT_EQ(ReadToEnd(heard[0]), "");
    ::close(ready[0]);
    ::close(heard[0]);
}

}  // namespace
