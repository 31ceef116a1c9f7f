// Finding the running instance of the program and handing it work: a local
// socket per user and display, in a folder only that user may change,
// carrying window messages between the processes. Both sides talk only to
// a process of their own user (the socket's peer credentials). A frame holds the message number, its
// first parameter and a payload: the name of a registered message (whose
// number differs between processes), or the file name that the open
// message carries as a global atom inside each process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Application.h"

inline constexpr uint32_t WM_OPENFILEATOM = WM_USER + 1;     // 0x401, sent: open the atom's file
inline constexpr uint32_t WM_RESTOREINSTANCE = WM_USER + 3;  // 0x403, posted: show the window
// What a running instance answers to the find message.
inline constexpr intptr_t InstanceReply = 0x123554;

// Message numbers by name, in the range the system gave registered
// messages (0xC000 to 0xFFFF): the same name gives the same number for the
// life of the process; 0 when the range is used up or the name is empty.
uint32_t RegisterWindowMessage(const std::string& name);
// The name a number was registered under ("" for any other number).
std::string RegisteredMessageName(uint32_t id);

// Global atoms: small numbers standing for names, kept in this process.
using ATOM = uint16_t;
ATOM GlobalAddAtom(const std::string& name);
// The atom's name; "" when the atom does not exist.
std::string GlobalGetAtomName(ATOM atom);
void GlobalDeleteAtom(ATOM atom);

class TWinControl;

class TInstanceChannel {
public:
    static constexpr int DefaultFrameDeadline = 5000;  // ms
    enum TState {
        isIdle,           // Start has not run
        isOtherRunning,   // another instance answered; hand work over to it
        isListening,      // this is the first instance and serves the others
        isUnavailable,    // neither: the program runs alone, Why says why
    };

    // SocketFile: the full name of the socket; see DefaultSocketFile. With
    // a Refusal (why there is no socket to use), Start says that and does
    // nothing else.
    explicit TInstanceChannel(std::string socketFile, std::string refusal = std::string());
    ~TInstanceChannel();
    TInstanceChannel(const TInstanceChannel&) = delete;
    TInstanceChannel& operator=(const TInstanceChannel&) = delete;

    // SocketFolder() + a name made of ClassName, the user id and the
    // display the program runs on; "" (and Why) when there is no folder.
    static std::string DefaultSocketFile(const std::string& className, std::string* why = nullptr);
    // The folder for the socket: $XDG_RUNTIME_DIR when it is the user's
    // alone (owned by the user, mode 0700), else brisko-<uid> in $TMPDIR
    // (or /tmp), made for the user alone. An existing one that is not a
    // folder of the user's with mode 0700 (a link, another user's, open to
    // others) is refused: "" with Why.
    static std::string SocketFolder(std::string& why);

    // Looks for a running instance: it is one when it is a process of this
    // user and answers the registered message FindMessage with
    // InstanceReply. When there is none, a socket file left behind by a
    // finished instance is removed and this process listens; it serves
    // only processes of this user. Finding and listening are done under a
    // lock file, so two programs starting together do not both listen. A
    // socket folder that other users may change, or a listener of another
    // user, leaves the channel unavailable: nothing is sent to it.
    TState Start(uint32_t findMessage);
    TState GetState() const { return FState; }
    const std::string& GetWhy() const { return FWhy; }
    const std::string& GetSocketFile() const { return FSocketFile; }

    // Sending side (after isOtherRunning). Post returns at once; Send waits
    // up to TimeoutMs for the other instance's result. WM_OPENFILEATOM
    // takes the file name as Payload.
    bool Post(uint32_t msg, intptr_t wParam = 0);
    bool Send(uint32_t msg, const std::string& payload, intptr_t& result, int timeoutMs = 60000);

    // Receiving side (after isListening): messages from other instances
    // are performed on (or, when posted, posted to) Target. An exception
    // the target raises is shown by the application after the sender got
    // its answer, so a failing hand-off never keeps the sender waiting.
    void SetTarget(TWinControl* target);
    TWinControl* GetTarget() const { return FTarget; }
    // How long a connection may take to finish its next frame, counted
    // from when it opened or its last frame was served: one that sends
    // nothing, or stops inside a frame, is closed then, so that stalled
    // peers cannot hold every place and turn the next start away. Counts
    // for connections opened after it is set.
    void SetFrameDeadline(int ms) { FFrameDeadline = ms; }
    int GetFrameDeadline() const { return FFrameDeadline; }

    struct TImpl;

private:
    std::string FSocketFile;
    std::string FRefusal;
    TState FState = isIdle;
    std::string FWhy;
    TWinControl* FTarget = nullptr;
    int FFrameDeadline = DefaultFrameDeadline;
    std::unique_ptr<TImpl> FImpl;
};
