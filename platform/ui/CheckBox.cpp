/*
 * A check box whose face is a toolkit check box. SetChecked and the user's toggle both end in
 * SetChecked, which fires Click only on a real change. FSyncing keeps the face's own toggled
 * signal from feeding back while SyncFace writes to it.
 */
#include "platform/ui/CheckBox.h"

#include <QCheckBox>

#include "platform/ui/FormsInternal.h"

TCheckBox::TCheckBox(TComponent* owner) : TWidgetControl(owner) { FTabStop = true; }

void TCheckBox::SetCaption(const std::string& caption) {
    FCaption = caption;
    SyncFace();
}

void TCheckBox::SetChecked(bool checked) {
    // Setting the current value returns here, so neither a repaint nor Click happens twice for one
    // state.
    if (checked == FChecked) return;
    FChecked = checked;
    SyncFace();
    Click();
}

void* TCheckBox::CreateFace() {
    auto* box = new QCheckBox();
    auto* link = static_cast<QObject*>(FaceLink());
    QObject::connect(box, &QCheckBox::toggled, link, [link] {
        auto* self = dynamic_cast<TCheckBox*>(forms_internal::LinkedControl(link));
        // SyncFace's setChecked emits toggled too; FSyncing drops that echo, so only the user's
        // toggle reaches FaceChanged.
        if (self && !self->FSyncing) SafeCall([self] { self->FaceChanged(); });
    });
    return box;
}

void TCheckBox::SyncFace() {
    auto* box = static_cast<QCheckBox*>(Face());
    if (!box) return;
    FSyncing = true;
    box->setText(forms_internal::ToQ(FCaption));
    box->setChecked(FChecked);
    FSyncing = false;
}

void TCheckBox::FaceChanged() {
    auto* box = static_cast<QCheckBox*>(Face());
    if (!box) return;
    SetChecked(box->isChecked());
}
