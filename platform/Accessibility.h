#pragma once

class QWidget;

namespace platform {

// Makes the picture controls (ImageBox) readable by assistive technology. Qt reports a
// control it does not know as nameless filler; instead a picture is reported as an image under
// its accessible name, and one marked decorative (the "decorative" property, set in Designer
// as a dynamic bool property) as filler with no name, which screen readers pass over. A
// picture the keyboard can reach offers its right-click action as the "show menu" action.
// Install once, before the first window is made.
void installAccessibility();

// True when `widget` is marked decorative: a picture that only adorns, with nothing to read.
bool isDecorative(const QWidget *widget);

// Draws a focus frame around `widget` while it has the keyboard focus, for controls that do
// not show the focus themselves (pictures).
void showFocusFrame(QWidget *widget);

} // namespace platform
