// The single-instance channel: registered messages and atoms, the
// protocol between a sender and a listening instance, a socket file left
// behind by a finished instance, and a channel that cannot listen.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/core/FileUtils.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/Controls.h"
#include "platform/ui/SingleInstance.h"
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
    void WndProc(TMessage& m) override {
        if (m.Msg == Find) {
            m.Result = InstanceReply;
        } else if (m.Msg == WM_OPENFILEATOM) {
            std::string name = GlobalGetAtomName(ATOM(m.WParam));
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

}  // namespace
