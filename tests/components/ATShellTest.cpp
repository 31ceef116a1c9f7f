// The association manager shows the busy pointer while it walks the
// registry's classes and puts the pointer it found back.
#include <gtest/gtest.h>

#include "components/shell/ATShell.h"
#include "platform/core/Registry.h"
#include "platform/ui/Screen.h"
#include "support/TempDir.h"

namespace {

class TWatchedShell : public TATShell {
public:
    std::vector<TCursor> Seen;

protected:
    void SetBusy(bool busy) override {
        TATShell::SetBusy(busy);
        Seen.push_back(GetScreenCursor());
    }
};

TEST(ATShell, BusyPointerWhileListing) {
    TTempDir dir;
    dir.UseAsHome();
    RegistryStore::Reset();
    SetScreenCursor(crDragCopy);
    TWatchedShell shell;
    TStringList list;
    shell.ListAssociatedExtensions("/usr/bin/brisko", list);
    shell.ListRegisteredExtensions(list);
    EXPECT_EQ(shell.Seen, (std::vector<TCursor>{crHourGlass, crDragCopy, crHourGlass, crDragCopy}));
    EXPECT_EQ(GetScreenCursor(), crDragCopy);
    SetScreenCursor(crDefault);
    RegistryStore::Reset();
}

}  // namespace
