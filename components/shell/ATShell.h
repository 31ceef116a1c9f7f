// The file-type association manager (components/shell/assoc/ATShellCore.h)
// with the busy pointer shown while it walks HKEY_CLASSES_ROOT.
#pragma once

#include "components/shell/assoc/ATShellCore.h"
#include "platform/ui/Controls.h"

class TATShell : public TCustomATShell {
public:
    explicit TATShell(TComponent* owner = nullptr);

protected:
    void SetBusy(bool busy) override;

private:
    TCursor FSavedCursor = crDefault;
};
