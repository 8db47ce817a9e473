#pragma once
// The four byte fields of an IPv4 address, as the update and settings windows
// show them. A full stop typed in a byte moves on to the next byte with its
// text selected, so an address typed over an old one replaces every byte
// instead of appending to them (127.0.0.3 over 127.0.0.2 must not become
// 127.0.0.23).
#include <QEvent>
#include <QWidget>

namespace weldar {

// Whether `event` is a full stop typed on the keyboard.
bool Is_Full_Stop_Key(const QEvent* event);

// Puts the focus on `field` with all its text selected, so that what is typed
// next replaces it; nothing when the field cannot take the focus (hidden in
// its window, disabled, or not focusable). Used when a full stop moves on
// and when an error box about the field has closed.
void Select_Field(QWidget* field);

// For a window's event filter, on a key typed in an address byte field that
// has a successor (`next`, nullptr for the last byte of a group that keeps
// the full stop to itself): a full stop moves on to `next` (Select_Field)
// and is not typed. Returns whether the event was taken.
bool Full_Stop_To_Next_Field(const QEvent* event, QWidget* next);

} // namespace weldar
