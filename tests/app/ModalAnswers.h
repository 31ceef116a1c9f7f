// Answers the modal windows a command opens while a test runs it: the next
// one by the step the test gives, any other with a fixed result, so that a
// window a test did not expect never waits for a person.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

#include "app/MainWindowFixture.h"

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

class TModalAnswers {
public:
    // Otherwise: the modal result of a window no step is given for.
    explicit TModalAnswers(int otherwise = mrCancel) : FOtherwise(otherwise) {
        FTimer.SetInterval(5);
        FTimer.OnTimer = [this](TObject*) {
            TForm* f = GetModalForm();
            if (!f || !f->GetVisible()) return;
            ++Count;
            if (Step) std::exchange(Step, nullptr)(*f);
            else f->SetModalResult(FOtherwise);
        };
        FTimer.SetEnabled(true);
    }
    ~TModalAnswers() { FTimer.SetEnabled(false); }

    // The next modal window, which must be a TDialog, is answered by Step.
    template <class TDialog>
    void Answer(std::function<void(TDialog&)> step) {
        Step = [step](TForm& f) {
            auto* d = dynamic_cast<TDialog*>(&f);
            ASSERT_NE(d, nullptr) << f.GetCaption();
            step(*d);
        };
    }

    // The step for the next modal window, whatever it is (empty: none).
    std::function<void(TForm&)> Step;
    // The modal windows answered so far.
    int Count = 0;

private:
    TTimer FTimer{nullptr};
    int FOtherwise;
};

// The main window's tests whose commands open dialogs: each window is
// answered by the step a test gives it, any other with Otherwise.
class TAnsweredMainWindow : public TMainWindowFixture {
protected:
    explicit TAnsweredMainWindow(int otherwise = mrCancel) : FOtherwise(otherwise) {}
    void SetUp() override {
        TMainWindowFixture::SetUp();
        Answers.emplace(FOtherwise);
    }
    void TearDown() override {
        Answers.reset();
        TMainWindowFixture::TearDown();
    }
    // The next modal window, which must be a TDialog, is answered by Step.
    template <class TDialog>
    void Answer(std::function<void(TDialog&)> step) {
        Answers->Answer<TDialog>(std::move(step));
    }

    std::optional<TModalAnswers> Answers;

private:
    int FOtherwise;
};
