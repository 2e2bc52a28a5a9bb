#pragma once

class QWidget;

namespace platform {

// Makes the picture controls (ImageBox) readable by assistive technology. Qt reports a
// control it does not know as nameless filler; instead a picture is reported as an image under
// its accessible name, and one marked decorative (the "decorative" property, set in Designer
// as a dynamic bool property) as filler with no name, which screen readers pass over. A
// picture the keyboard can reach offers its right-click action as the "show menu" action.
// A group carrying the dynamic string property "mockup" pictures another program's window: each
// button or bar in it that takes no focus is read as an image of that control, described by
// the property's text, with no action. Mark the string not translated: the property is then
// set as the group is made, before the controls in it ask for their interface. Plain frames
// (panels, bevels, lines) are read as panes and separators, not with Qt's border role, which
// screen readers take for a window.
// Install once, before the first window is made.
void installAccessibility();

// True when `widget` is marked decorative: a picture that only adorns, with nothing to read.
bool isDecorative(const QWidget *widget);

// Draws a focus frame around `widget` while it has the keyboard focus, for controls that do
// not show the focus themselves (pictures).
void showFocusFrame(QWidget *widget);

} // namespace platform
