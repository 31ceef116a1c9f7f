/*
 * Keeps a spin edit's number, bounds and step in fields and mirrors them onto a Qt spin box once
 * the control has one. Setters store a field, then SyncFace pushes all three to the box with its
 * signals blocked. The box's valueChanged comes back through the face link to FaceChanged, which
 * clamps the number and fires Change only when it moved.
 */
#include "platform/ui/Spin.h"

#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <climits>

#include "platform/ui/FormsInternal.h"
#include "platform/ui/UiInternal.h"

TSpinEdit::TSpinEdit(TComponent* owner) : TWidgetControl(owner) {
    FTabStop = true;
    FColor = clWindow;
    FWidth = 121;
    FHeight = 22;
}

int TSpinEdit::Checked(int value) const {
    // Equal bounds mean no limit, so with 0 and 0 any number passes; reversed bounds such as 10
    // and 2 still clamp, to 2..10.
    if (FMinValue == FMaxValue) return value;
    return std::clamp(value, std::min(FMinValue, FMaxValue), std::max(FMinValue, FMaxValue));
}

void TSpinEdit::SetMinValue(int value) {
    FMinValue = value;
    SyncFace();
}

void TSpinEdit::SetMaxValue(int value) {
    FMaxValue = value;
    SyncFace();
}

int TSpinEdit::GetValue() const { return Checked(FValue); }

void TSpinEdit::SetIncrement(int value) {
    FIncrement = std::max(1, value);
    SyncFace();
}

void TSpinEdit::SetValue(int value) {
    value = Checked(value);
    // Compares with the clamped old value, so setting 7 twice fires OnChange once.
    if (value == GetValue()) return;
    FValue = value;
    SyncFace();
    Change();
}

void TSpinEdit::Change() {
    if (OnChange) OnChange(this);
}

void* TSpinEdit::CreateFace() {
    auto* s = new QSpinBox();
    auto* link = static_cast<QObject*>(FaceLink());
    QObject::connect(s, &QSpinBox::valueChanged, link, [link] {
        auto* self = static_cast<TSpinEdit*>(forms_internal::LinkedControl(link));
        if (self && !self->FSyncing) SafeCall([self] { self->FaceChanged(); });
    });
    return s;
}

void TSpinEdit::SyncFace() {
    auto* s = static_cast<QSpinBox*>(Face());
    if (!s) return;
    FSyncing = true;
    QSignalBlocker block(s);
    if (FMinValue == FMaxValue) s->setRange(INT_MIN, INT_MAX);
    else s->setRange(std::min(FMinValue, FMaxValue), std::max(FMinValue, FMaxValue));
    s->setSingleStep(FIncrement);
    s->setValue(GetValue());
    FSyncing = false;
}

void TSpinEdit::FaceChanged() {
    auto* s = static_cast<QSpinBox*>(Face());
    if (!s) return;
    const int value = Checked(s->value());
    if (value == GetValue()) return;
    FValue = value;
    Change();
}
